#pragma once
// Reference path: the arithmetic as the design describes it, which the fast path
// (fast/error_correction.h) is tested against; the encoder itself does not run it.
// TGenericGF: a Galois field GF(2^n) with its exp/log tables, owner of every polynomial made
// over it. TGenericGFPoly: an immutable polynomial over such a field, highest power first.
// Polynomials are handed out as plain pointers that stay valid until their field is destroyed.

#include <cstdint>
#include <memory>
#include <vector>

#include "qrcode/byte_matrix.h"

namespace orvane {

class TGenericGFPoly;
using TGenericGFPolyArray = std::vector<TGenericGFPoly*>;

class TGenericGF {
public:
  // Stores the parameters; the tables are built on first use.
  TGenericGF(int Primitive, int Size, int B);
  ~TGenericGF();
  TGenericGF(const TGenericGF&) = delete;
  TGenericGF& operator=(const TGenericGF&) = delete;

  // The field of QR Code: primitive polynomial 0x11D, 256 elements, generator base 0.
  static std::unique_ptr<TGenericGF> CreateQRCodeField256();
  static int AddOrSubtract(int A, int B) { return A ^ B; }

  // Alpha to the power A; A must lie in 0..size - 1.
  int Exp(int A);
  // 0 for 0, otherwise the multiplicative inverse.
  int Inverse(int A);
  int Multiply(int A, int B);
  TGenericGFPoly* GetZero();
  int GetGeneratorBase() const { return FGeneratorBase; }
  // Coefficient * x^Degree; null when Degree < 0, the zero polynomial when Coefficient is 0.
  TGenericGFPoly* BuildMonomial(int Degree, int Coefficient);

  int Size() const { return FSize; }
  // How many polynomials have been made over this field.
  std::size_t PolynomialCount() const { return FPolyList.size(); }

private:
  friend class TGenericGFPoly;
  void BuildTables();
  void EnsureTables() {
    if (!FInitialized) BuildTables();
  }
  TGenericGFPoly* Register(std::unique_ptr<TGenericGFPoly> Poly);

  TIntegerArray FExpTable;
  TIntegerArray FLogTable;
  TGenericGFPoly* FZero = nullptr;
  TGenericGFPoly* FOne = nullptr;
  int FSize;
  int FPrimitive;
  int FGeneratorBase;
  bool FInitialized = false;
  std::vector<std::unique_ptr<TGenericGFPoly>> FPolyList;
};

class TGenericGFPoly {
public:
  // A new polynomial over AField, registered with it; leading zeros are dropped.
  // ACoefficients must not be empty.
  static TGenericGFPoly* Create(TGenericGF* AField, const TIntegerArray& ACoefficients);

  const TIntegerArray& Coefficients() const { return FCoefficients; }
  const TIntegerArray& GetCoefficients() const { return FCoefficients; }
  // The coefficient of x^Degree; Degree must lie in 0..GetDegree().
  int GetCoefficient(int Degree) const {
    return FCoefficients[FCoefficients.size() - 1 - Degree];
  }
  int GetDegree() const { return static_cast<int>(FCoefficients.size()) - 1; }
  bool IsZero() const { return FCoefficients[0] == 0; }
  TGenericGF* Field() const { return FField; }

  // Sum (equal to the difference); null when Other is null or over another field.
  TGenericGFPoly* AddOrSubtract(TGenericGFPoly* Other);
  // Product; null when Other is over another field.
  TGenericGFPoly* Multiply(TGenericGFPoly* Other);
  // Product with Coefficient * x^Degree; null when Degree < 0.
  TGenericGFPoly* MultiplyByMonomial(int Degree, int Coefficient);
  // [quotient, remainder]; empty when Other is over another field or is zero.
  TGenericGFPolyArray Divide(TGenericGFPoly* Other);

private:
  friend class TGenericGF;
  TGenericGFPoly(TGenericGF* AField) : FField(AField) {}

  TGenericGF* FField;
  TIntegerArray FCoefficients;
};

}  // namespace orvane
