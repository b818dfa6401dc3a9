#include "qrcode/byte_matrix.h"

#include <gtest/gtest.h>

#include "qrcode/errors.h"

namespace orvane {
namespace {

TEST(ByteMatrix, RefusesSidesAboveTheLargestSymbol) {
  EXPECT_NO_THROW(TByteMatrix(177, 177));
  for (auto [Width, Height] : {std::pair{178, 21}, std::pair{21, 178}}) {
    try {
      TByteMatrix Matrix(Width, Height);
      FAIL() << Width << " x " << Height << " was made";
    } catch (const EInvalidOperation& Error) {
      EXPECT_NE(dynamic_cast<const EQRMatrixTooLarge*>(&Error), nullptr);
      EXPECT_STREQ(Error.what(), "Trying to store too many bytes");
    }
  }
}

TEST(ByteMatrix, StoresTheLowByteAndReadsEmptyAsMinusOne) {
  TByteMatrix Matrix(3, 2);
  EXPECT_EQ(Matrix.Width(), 3);
  EXPECT_EQ(Matrix.Height(), 2);
  EXPECT_EQ(Matrix.Get(2, 1), 0);
  Matrix.SetInteger(2, 1, -1);
  EXPECT_EQ(Matrix.Get(2, 1), -1);
  Matrix.SetInteger(2, 1, 256);
  EXPECT_EQ(Matrix.Get(2, 1), 0);
  Matrix.SetBoolean(2, 1, true);
  EXPECT_EQ(Matrix.Get(2, 1), 1);
  // GetArray is the matrix's own rows, indexed [Y][X].
  EXPECT_EQ(Matrix.GetArray()[1][2], 1);
  Matrix.GetArray()[0][1] = 7;
  EXPECT_EQ(Matrix.Get(1, 0), 7);
}

TEST(ByteMatrix, ClearAndHash) {
  TByteMatrix Matrix(2, 2);
  EXPECT_EQ(Matrix.Hash(), "AA");
  Matrix.Clear(255);
  EXPECT_EQ(Matrix.Get(0, 0), -1);
  EXPECT_EQ(Matrix.Get(1, 1), -1);
  EXPECT_EQ(Matrix.Hash(), "QQ");
}

}  // namespace
}  // namespace orvane
