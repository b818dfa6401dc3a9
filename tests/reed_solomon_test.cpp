#include "qrcode/reference/reed_solomon.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "qrcode/fast/error_correction.h"

namespace orvane {
namespace {

class ReedSolomon : public ::testing::Test {
protected:
  std::unique_ptr<TGenericGF> Field = TGenericGF::CreateQRCodeField256();
  TReedSolomonEncoder Encoder{Field.get()};
};

TEST_F(ReedSolomon, GeneratorOfDegreeSevenMatchesTheStandard) {
  const int Exponents[] = {0, 87, 229, 146, 149, 238, 102, 21};
  TGenericGFPoly* Generator = Encoder.BuildGenerator(7);
  ASSERT_EQ(Generator->GetDegree(), 7);
  for (int I = 0; I < 8; ++I) EXPECT_EQ(Generator->Coefficients()[I], Field->Exp(Exponents[I])) << I;
}

TEST_F(ReedSolomon, GeneratorsAreCached) {
  EXPECT_EQ(Encoder.BuildGenerator(0)->Coefficients(), TIntegerArray{1});
  TGenericGFPoly* Seven = Encoder.BuildGenerator(7);
  Encoder.BuildGenerator(10);
  const std::size_t Polynomials = Field->PolynomialCount();
  EXPECT_EQ(Encoder.BuildGenerator(7), Seven);
  EXPECT_EQ(Field->PolynomialCount(), Polynomials);
  EXPECT_EQ(Encoder.CachedGeneratorCount(), 11u);
}

TEST_F(ReedSolomon, VersionOneMExample) {
  TIntegerArray Codewords = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC,
                             0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
  const TIntegerArray Data = Codewords;
  Codewords.resize(26, 0);
  Encoder.Encode(Codewords, 10);
  EXPECT_EQ(TIntegerArray(Codewords.begin(), Codewords.begin() + 16), Data);
  EXPECT_EQ(TIntegerArray(Codewords.begin() + 16, Codewords.end()),
            (TIntegerArray{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
}

TEST_F(ReedSolomon, NeutralCases) {
  TIntegerArray Zeros(20, 0);
  Zeros[15] = 9;  // stale value in an EC slot is overwritten
  Encoder.Encode(Zeros, 5);
  EXPECT_EQ(Zeros, TIntegerArray(20, 0));

  const TIntegerArray Original = {1, 2, 3, 4};
  for (int ECBytes : {0, -2, 4, 5}) {
    TIntegerArray Codewords = Original;
    Encoder.Encode(Codewords, ECBytes);
    EXPECT_EQ(Codewords, Original) << ECBytes;
  }
}

// Counts no generator can serve leave the array as it was: no count overflows, and no generator
// reads past the field's exponents.
TEST_F(ReedSolomon, CountsOutsideTheFieldLeaveTheArrayUnchanged) {
  const TIntegerArray Original(300, 7);
  for (int ECBytes : {INT_MIN, INT_MIN + 1, -1, 257, 299, INT_MAX}) {
    TIntegerArray Codewords = Original;
    Encoder.Encode(Codewords, ECBytes);
    EXPECT_EQ(Codewords, Original) << ECBytes;
  }
  EXPECT_EQ(Encoder.BuildGenerator(257), nullptr);
  EXPECT_EQ(Encoder.BuildGenerator(INT_MAX), nullptr);
  ASSERT_NE(Encoder.BuildGenerator(256), nullptr);
  EXPECT_EQ(Encoder.BuildGenerator(256)->GetDegree(), 256);
}

// The encoder's fast shift register must give the codewords of the polynomial division for
// every block shape the version tables use.
TEST_F(ReedSolomon, ShiftRegisterAgreesWithPolynomialDivision) {
  std::mt19937 Random(11);
  for (int ECCount : {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30}) {
    for (int DataCount : {1, 9, 19, 55, 123}) {
      TIntegerArray Codewords(DataCount + ECCount, 0);
      std::vector<std::uint8_t> Data(DataCount);
      for (int I = 0; I < DataCount; ++I) Codewords[I] = Data[I] = static_cast<std::uint8_t>(Random());
      auto BlockField = TGenericGF::CreateQRCodeField256();
      TReedSolomonEncoder BlockEncoder(BlockField.get());
      BlockEncoder.Encode(Codewords, ECCount);
      std::uint8_t Fast[32];
      fast::ComputeErrorCorrection(Data.data(), DataCount, ECCount, Fast);
      for (int I = 0; I < ECCount; ++I)
        ASSERT_EQ(Fast[I], Codewords[DataCount + I]) << ECCount << " EC, " << DataCount << " data, byte " << I;
    }
  }
}

}  // namespace
}  // namespace orvane
