#include "qrcode/bit_array.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <stdexcept>

#include "support/symbol_helpers.h"

namespace orvane {
namespace {

using testing::BitString;

TEST(BitArray, NewArrayIsEmptyWithOneWord) {
  TBitArray Bits;
  EXPECT_EQ(Bits.GetSize(), 0);
  EXPECT_EQ(Bits.GetSizeInBytes(), 0);
  EXPECT_EQ(Bits.GetWordCount(), 1);
  EXPECT_FALSE(Bits.Get(0));
}

// Sizes up to the largest 32-bit count hold without overflowing, and an append past it is
// refused with an error instead of wrapping around.
TEST(BitArray, SizesNearTheLargestCount) {
  TBitArray Largest(INT_MAX);
  EXPECT_EQ(Largest.GetSize(), INT_MAX);
  EXPECT_EQ(Largest.GetSizeInBytes(), 268435456);
  EXPECT_EQ(Largest.GetWordCount(), 67108864);
  EXPECT_FALSE(Largest.Get(INT_MAX - 1));
  Largest.SetBit(INT_MAX - 1);
  EXPECT_TRUE(Largest.Get(INT_MAX - 1));
  EXPECT_THROW(Largest.AppendBit(true), std::length_error);
  EXPECT_THROW(Largest.AppendBits(1, 1), std::length_error);
  EXPECT_THROW(Largest.AppendBitArray(Largest), std::length_error);
  EXPECT_EQ(Largest.GetSize(), INT_MAX);

  TBitArray NearlyFull(INT_MAX - 8);
  NearlyFull.AppendBits(0xFF, 8);
  EXPECT_EQ(NearlyFull.GetSize(), INT_MAX);
  EXPECT_TRUE(NearlyFull.Get(INT_MAX - 1));
  EXPECT_FALSE(NearlyFull.Get(INT_MAX - 9));

  EXPECT_EQ(TBitArray(-5).GetSize(), 0);
}

TEST(BitArray, GrowsToOneWordPerBitWhenItOutgrowsItsWords) {
  TBitArray Bits;
  for (int I = 0; I < 32; ++I) Bits.AppendBit(false);
  EXPECT_EQ(Bits.GetWordCount(), 1);
  Bits.AppendBit(true);
  EXPECT_EQ(Bits.GetWordCount(), 33);
  EXPECT_EQ(Bits.GetSize(), 33);
  EXPECT_EQ(Bits.GetSizeInBytes(), 5);
  EXPECT_TRUE(Bits.Get(32));
  // Past the size but inside the words reads false.
  EXPECT_FALSE(Bits.Get(33));
  EXPECT_FALSE(Bits.Get(33 * 32 - 1));

  for (int I = 33; I < 1056; ++I) Bits.AppendBit(false);
  EXPECT_EQ(Bits.GetWordCount(), 33);
  Bits.AppendBit(false);
  EXPECT_EQ(Bits.GetWordCount(), 1057);
}

TEST(BitArray, AppendBitsTakesTheLowBitsMostSignificantFirst) {
  struct Case {
    std::uint32_t Value;
    int NumBits;
    const char* Expected;
  };
  const Case Cases[] = {
      {5, 4, "0101"},
      {0xFFFFFFFF, 32, "11111111111111111111111111111111"},
      {7, 0, ""},
      {7, 33, ""},
      {7, -1, ""},
      {0x1F25, 13, "1111100100101"},
  };
  for (const Case& C : Cases) {
    TBitArray Bits;
    Bits.AppendBits(C.Value, C.NumBits);
    EXPECT_EQ(BitString(Bits), C.Expected) << C.Value << " in " << C.NumBits << " bits";
  }
}

TEST(BitArray, AppendsAcrossWordBoundariesLikeSingleBits) {
  std::mt19937 Random(7);
  TBitArray Chunked, Single, Joined;
  for (int Round = 0; Round < 400; ++Round) {
    const int NumBits = static_cast<int>(Random() % 33);
    const std::uint32_t Value = Random();
    Chunked.AppendBits(Value, NumBits);
    TBitArray Part;
    for (int I = NumBits - 1; I >= 0; --I) {
      Single.AppendBit((Value >> I) & 1);
      Part.AppendBit((Value >> I) & 1);
    }
    Joined.AppendBitArray(Part);
  }
  EXPECT_EQ(BitString(Chunked), BitString(Single));
  EXPECT_EQ(BitString(Joined), BitString(Single));
}

TEST(BitArray, ToBytesPacksTheFirstBitAsMostSignificant) {
  TBitArray Bits;
  for (bool Bit : {true, false, false, false, false, false, false, true, true}) Bits.AppendBit(Bit);
  EXPECT_EQ(Bits.GetSizeInBytes(), 2);
  TByteArray Bytes(3, 0xAA);
  Bits.ToBytes(0, Bytes, 1, 1);
  EXPECT_EQ(Bytes, (TByteArray{0xAA, 129, 0xAA}));
  Bits.ToBytes(1, Bytes, 0, 1);
  EXPECT_EQ(Bytes[0], 3);
}

TEST(BitArray, XorFlipsBitsOnlyAgainstTheSameNumberOfWords) {
  TBitArray Bits, Mask;
  Bits.AppendBits(0b1100, 4);
  Mask.AppendBits(0b1010, 4);
  Bits.XorOperation(Mask);
  EXPECT_EQ(BitString(Bits), "0110");

  TBitArray Long;
  for (int I = 0; I < 33; ++I) Long.AppendBit(true);
  Bits.XorOperation(Long);
  EXPECT_EQ(BitString(Bits), "0110");
}

TEST(BitArray, SetBitKeepsTheSize) {
  TBitArray Bits(40);
  EXPECT_EQ(Bits.GetWordCount(), 2);
  Bits.SetBit(39);
  Bits.SetBit(64);  // outside the words: ignored
  EXPECT_EQ(Bits.GetSize(), 40);
  EXPECT_TRUE(Bits.Get(39));
  EXPECT_FALSE(Bits.Get(64));
}

}  // namespace
}  // namespace orvane
