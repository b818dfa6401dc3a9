#include "qrcode/reference/generic_gf.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

class QRField : public ::testing::Test {
protected:
  std::unique_ptr<TGenericGF> Field = TGenericGF::CreateQRCodeField256();
};

TEST_F(QRField, ExpTableFollowsThePrimitivePolynomial) {
  const int Expected[] = {1, 2, 4, 8, 16, 32, 64, 128, 29, 58};
  for (int I = 0; I < 10; ++I) EXPECT_EQ(Field->Exp(I), Expected[I]) << I;
  EXPECT_EQ(Field->Exp(255), 1);
  EXPECT_EQ(Field->GetGeneratorBase(), 0);
}

TEST_F(QRField, MultiplyAndInverse) {
  EXPECT_EQ(Field->Multiply(77, 0), 0);
  EXPECT_EQ(Field->Multiply(0, 77), 0);
  EXPECT_EQ(Field->Inverse(0), 0);
  EXPECT_EQ(Field->Inverse(1), 1);
  EXPECT_EQ(Field->Multiply(2, 128), 29);
  for (int A = 1; A < 256; ++A) EXPECT_EQ(Field->Multiply(A, Field->Inverse(A)), 1) << A;
  EXPECT_EQ(TGenericGF::AddOrSubtract(0x53, 0xCA), 0x99);
}

TEST_F(QRField, PolynomialsDropLeadingZeros) {
  struct Case {
    TIntegerArray Given;
    TIntegerArray Coefficients;
    bool IsZero;
  };
  const Case Cases[] = {
      {{0, 0, 5, 1}, {5, 1}, false},
      {{0, 0, 0}, {0}, true},
      {{0}, {0}, true},
      {{7}, {7}, false},
  };
  for (const Case& C : Cases) {
    TGenericGFPoly* Poly = TGenericGFPoly::Create(Field.get(), C.Given);
    EXPECT_EQ(Poly->Coefficients(), C.Coefficients);
    EXPECT_EQ(Poly->GetDegree(), static_cast<int>(C.Coefficients.size()) - 1);
    EXPECT_EQ(Poly->IsZero(), C.IsZero);
  }
  TGenericGFPoly* Poly = TGenericGFPoly::Create(Field.get(), {3, 0, 9});
  EXPECT_EQ(Poly->GetCoefficient(0), 9);
  EXPECT_EQ(Poly->GetCoefficient(2), 3);
}

TEST_F(QRField, ArithmeticShortcutsAndNeutralResults) {
  TGenericGFPoly* Zero = Field->GetZero();
  TGenericGFPoly* P = TGenericGFPoly::Create(Field.get(), {1, 2});
  EXPECT_EQ(Zero->AddOrSubtract(P), P);
  EXPECT_EQ(P->AddOrSubtract(Zero), P);
  EXPECT_EQ(P->AddOrSubtract(nullptr), nullptr);
  EXPECT_EQ(P->Multiply(Zero), Zero);
  EXPECT_EQ(P->MultiplyByMonomial(-1, 3), nullptr);
  EXPECT_EQ(P->MultiplyByMonomial(2, 0), Zero);
  EXPECT_EQ(Field->BuildMonomial(-1, 3), nullptr);
  EXPECT_EQ(Field->BuildMonomial(4, 0), Zero);
  EXPECT_TRUE(P->Divide(Zero).empty());

  auto Other = TGenericGF::CreateQRCodeField256();
  TGenericGFPoly* Foreign = TGenericGFPoly::Create(Other.get(), {1, 2});
  EXPECT_EQ(P->AddOrSubtract(Foreign), nullptr);
  EXPECT_EQ(P->Multiply(Foreign), nullptr);
  EXPECT_TRUE(P->Divide(Foreign).empty());
}

TEST_F(QRField, SumCanLoseDegreeAndDivisionRebuildsTheDividend) {
  TGenericGFPoly* A = TGenericGFPoly::Create(Field.get(), {5, 1, 2});
  TGenericGFPoly* B = TGenericGFPoly::Create(Field.get(), {5, 3});
  TGenericGFPoly* Sum = A->AddOrSubtract(TGenericGFPoly::Create(Field.get(), {5, 0, 0}));
  EXPECT_EQ(Sum->Coefficients(), (TIntegerArray{1, 2}));

  TGenericGFPoly* Dividend = TGenericGFPoly::Create(Field.get(), {17, 200, 3, 99, 4});
  const TGenericGFPolyArray QR = Dividend->Divide(B);
  ASSERT_EQ(QR.size(), 2u);
  EXPECT_LT(QR[1]->GetDegree(), B->GetDegree());
  EXPECT_EQ(QR[0]->Multiply(B)->AddOrSubtract(QR[1])->Coefficients(), Dividend->Coefficients());
}

TEST(GenericGF, TheFieldOwnsAndReleasesEveryPolynomial) {
  // Under the address sanitizer a polynomial freed twice or never would be reported here.
  auto Field = TGenericGF::CreateQRCodeField256();
  EXPECT_EQ(Field->PolynomialCount(), 0u);
  Field->GetZero();
  EXPECT_EQ(Field->PolynomialCount(), 2u);  // the constants 0 and 1
  TGenericGFPoly* P = TGenericGFPoly::Create(Field.get(), {0, 0, 0});
  EXPECT_TRUE(P->IsZero());
  EXPECT_EQ(Field->PolynomialCount(), 3u);
}

}  // namespace
}  // namespace orvane
