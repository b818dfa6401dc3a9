/*
 * Computes error-correction codewords as the remainder of a polynomial division. Encode shifts the
 * data polynomial up by the number of codewords, divides it by the generator BuildGenerator
 * supplies, and writes the remainder behind the data. Generators are built one factor at a time
 * and kept, so a later request continues from the largest one made so far.
 */
#include "reed_solomon.h"

namespace orvane {

// Seeds the cache so that a generator's index equals its degree, which BuildGenerator relies on.
TReedSolomonEncoder::TReedSolomonEncoder(TGenericGF* AField) : FField(AField) {
  FCachedGenerators.push_back(TGenericGFPoly::Create(FField, {1}));
}

TGenericGFPoly* TReedSolomonEncoder::BuildGenerator(int Degree) {
  // The factor of degree K takes the field's exponent K - 1 + base; past the last one there is
  // no generator.
  if (Degree < 0 || static_cast<long long>(Degree) - 1 + FField->GetGeneratorBase() >= FField->Size()) return nullptr;
  const int Count = static_cast<int>(FCachedGenerators.size());
  if (Degree >= Count) {
    TGenericGFPoly* Last = FCachedGenerators.back();
    // With only degree 0 cached, a request for degree 3 runs K = 1, 2, 3 and caches each product
    // on the way.
    for (int K = Count; K <= Degree; ++K) {
      TGenericGFPoly* Factor =
          TGenericGFPoly::Create(FField, {1, FField->Exp(K - 1 + FField->GetGeneratorBase())});
      TGenericGFPoly* Next = Last->Multiply(Factor);
      FCachedGenerators.push_back(Next);
      Last = Next;
    }
  }
  return FCachedGenerators[Degree];
}

void TReedSolomonEncoder::Encode(TIntegerArray& ToEncode, int ECBytes) {
  // Compared before subtracting, so that no count overflows.
  if (ECBytes <= 0 || static_cast<long long>(ToEncode.size()) <= ECBytes) return;
  const int DataBytes = static_cast<int>(ToEncode.size() - ECBytes);
  TGenericGFPoly* Generator = BuildGenerator(ECBytes);
  if (Generator == nullptr) return;
  TIntegerArray InfoCoefficients(ToEncode.begin(), ToEncode.begin() + DataBytes);
  TGenericGFPoly* Info = TGenericGFPoly::Create(FField, InfoCoefficients);
  Info = Info->MultiplyByMonomial(ECBytes, 1);
  const TGenericGFPolyArray QuotientAndRemainder = Info->Divide(Generator);
  const TIntegerArray& Remainder = QuotientAndRemainder[1]->Coefficients();
  // The remainder can have fewer than ECBytes coefficients. With ECBytes 10 and 8 coefficients,
  // two zeros go first, so that the lowest coefficient still lands in the last entry.
  const int Zeros = ECBytes - static_cast<int>(Remainder.size());
  for (int I = 0; I < Zeros; ++I) ToEncode[DataBytes + I] = 0;
  for (std::size_t I = 0; I < Remainder.size(); ++I) ToEncode[DataBytes + Zeros + I] = Remainder[I];
}

}  // namespace orvane
