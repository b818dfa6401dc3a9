/*
 * Does finite field arithmetic through exponent and logarithm tables, and builds polynomial sums,
 * products and division on it. The tables are filled by the first operation that needs them.
 * Polynomials are made through Create, which registers them with the field, so the intermediate
 * results of a division also take up memory until the field is destroyed. An operation may return
 * an operand or the shared zero polynomial instead of a new object, so callers must not delete
 * results.
 */
#include "generic_gf.h"

#include "qrcode/qr_standard.h"

namespace orvane {

TGenericGF::TGenericGF(int Primitive, int Size, int B)
    : FSize(Size), FPrimitive(Primitive), FGeneratorBase(B) {}

TGenericGF::~TGenericGF() = default;

std::unique_ptr<TGenericGF> TGenericGF::CreateQRCodeField256() {
  return std::make_unique<TGenericGF>(QRFieldPrimitive, 256, 0);
}

void TGenericGF::BuildTables() {
  FExpTable.assign(FSize, 0);
  FLogTable.assign(FSize, 0);
  int X = 1;
  for (int I = 0; I < FSize; ++I) {
    FExpTable[I] = X;
    X *= 2;
    // Brings the doubled value back into the field: with 0x11D and size 256, 128 doubles to 256,
    // which becomes 29.
    if (X >= FSize) X = (X ^ FPrimitive) & (FSize - 1);
  }
  // Leaves out the last exponent: in the QR field FExpTable[255] is 1 again, and storing it would
  // change the logarithm of 1 from 0 to 255. Zero has no logarithm, hence the separate tests for 0
  // in Inverse and Multiply.
  for (int I = 0; I < FSize - 1; ++I) FLogTable[FExpTable[I]] = I;
  // Mark the tables built first: the constant polynomials ask for the zero polynomial.
  FInitialized = true;
  FZero = TGenericGFPoly::Create(this, {0});
  FOne = TGenericGFPoly::Create(this, {1});
}

TGenericGFPoly* TGenericGF::Register(std::unique_ptr<TGenericGFPoly> Poly) {
  FPolyList.push_back(std::move(Poly));
  return FPolyList.back().get();
}

int TGenericGF::Exp(int A) {
  EnsureTables();
  return FExpTable[A];
}

int TGenericGF::Inverse(int A) {
  EnsureTables();
  if (A == 0) return 0;
  // The exponents of a value and its inverse add up to size - 1: in the QR field 2 has logarithm
  // 1, so its inverse is entry 254, which is 142. For 1 this reads the last entry.
  return FExpTable[FSize - 1 - FLogTable[A]];
}

int TGenericGF::Multiply(int A, int B) {
  EnsureTables();
  if (A == 0 || B == 0) return 0;
  // Adding logarithms multiplies the values; the modulo wraps the exponent, so 142 times 2 gives
  // (254 + 1) % 255 = 0, hence 1.
  return FExpTable[(FLogTable[A] + FLogTable[B]) % (FSize - 1)];
}

TGenericGFPoly* TGenericGF::GetZero() {
  EnsureTables();
  return FZero;
}

TGenericGFPoly* TGenericGF::BuildMonomial(int Degree, int Coefficient) {
  EnsureTables();
  if (Degree < 0) return nullptr;
  if (Coefficient == 0) return FZero;
  TIntegerArray Coefficients(Degree + 1, 0);
  Coefficients[0] = Coefficient;
  return TGenericGFPoly::Create(this, Coefficients);
}

TGenericGFPoly* TGenericGFPoly::Create(TGenericGF* AField, const TIntegerArray& ACoefficients) {
  TGenericGFPoly* Poly = AField->Register(std::unique_ptr<TGenericGFPoly>(new TGenericGFPoly(AField)));
  // IsZero looks only at the first coefficient and GetDegree only at the size, so both rely on
  // this trimming: {0, 0, 3} becomes {3}, and all zeros become {0}.
  if (ACoefficients.size() > 1 && ACoefficients[0] == 0) {
    std::size_t First = 1;
    while (First < ACoefficients.size() && ACoefficients[First] == 0) ++First;
    if (First == ACoefficients.size())
      Poly->FCoefficients = AField->GetZero()->FCoefficients;
    else
      Poly->FCoefficients.assign(ACoefficients.begin() + First, ACoefficients.end());
  } else {
    Poly->FCoefficients = ACoefficients;
  }
  return Poly;
}

TGenericGFPoly* TGenericGFPoly::AddOrSubtract(TGenericGFPoly* Other) {
  if (Other == nullptr || Other->FField != FField) return nullptr;
  if (IsZero()) return Other;
  if (Other->IsZero()) return this;
  const TIntegerArray* Larger = &FCoefficients;
  const TIntegerArray* Smaller = &Other->FCoefficients;
  if (Smaller->size() > Larger->size()) std::swap(Larger, Smaller);
  TIntegerArray Sum(*Larger);
  // Aligns the constant terms at the end: {1, 2, 3} plus {1, 1} gives {1, 3, 2}.
  const std::size_t Difference = Larger->size() - Smaller->size();
  for (std::size_t I = Difference; I < Larger->size(); ++I)
    Sum[I] = (*Smaller)[I - Difference] ^ (*Larger)[I];
  return Create(FField, Sum);
}

TGenericGFPoly* TGenericGFPoly::Multiply(TGenericGFPoly* Other) {
  if (Other == nullptr || Other->FField != FField) return nullptr;
  if (IsZero() || Other->IsZero()) return FField->GetZero();
  const TIntegerArray& A = FCoefficients;
  const TIntegerArray& B = Other->FCoefficients;
  TIntegerArray Product(A.size() + B.size() - 1, 0);
  for (std::size_t I = 0; I < A.size(); ++I)
    for (std::size_t J = 0; J < B.size(); ++J) Product[I + J] ^= FField->Multiply(A[I], B[J]);
  return Create(FField, Product);
}

TGenericGFPoly* TGenericGFPoly::MultiplyByMonomial(int Degree, int Coefficient) {
  if (Degree < 0) return nullptr;
  if (Coefficient == 0) return FField->GetZero();
  TIntegerArray Product(FCoefficients.size() + Degree, 0);
  for (std::size_t I = 0; I < FCoefficients.size(); ++I)
    Product[I] = FField->Multiply(FCoefficients[I], Coefficient);
  return Create(FField, Product);
}

TGenericGFPolyArray TGenericGFPoly::Divide(TGenericGFPoly* Other) {
  if (Other == nullptr || Other->FField != FField || Other->IsZero()) return {};
  TGenericGFPoly* Quotient = FField->GetZero();
  TGenericGFPoly* Remainder = this;
  const int Inverse = FField->Inverse(Other->GetCoefficient(Other->GetDegree()));
  // Each round cancels the leading term, so the degree falls until it is below the divisor's. The
  // zero test is needed because the zero polynomial has degree 0 and would keep a constant divisor
  // looping forever.
  while (Remainder->GetDegree() >= Other->GetDegree() && !Remainder->IsZero()) {
    const int DegreeDifference = Remainder->GetDegree() - Other->GetDegree();
    const int Scale = FField->Multiply(Remainder->GetCoefficient(Remainder->GetDegree()), Inverse);
    Quotient = Quotient->AddOrSubtract(FField->BuildMonomial(DegreeDifference, Scale));
    Remainder = Remainder->AddOrSubtract(Other->MultiplyByMonomial(DegreeDifference, Scale));
  }
  return {Quotient, Remainder};
}

}  // namespace orvane
