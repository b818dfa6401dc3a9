/*
 * Checks the module-by-module QR matrix builder against fixed values, then uses it as the
 * yardstick for the encoder's bit-row layout, and does the same for the mask penalty rules. Random
 * codewords come from generators with fixed seeds, so a failing run repeats exactly. Build turns
 * bits into a finished matrix plus the builder's error flag, and ToBitSymbol carries a matrix over
 * to the fast scorer. Coordinates are (x, y) and 1 is dark; a symbol of version v is 17 + 4v
 * modules wide.
 */
#include "qrcode/reference/matrix_util.h"

#include <gtest/gtest.h>

#include <random>

#include "qrcode/encoder.h"
#include "qrcode/fast/symbol_layout.h"
#include "qrcode/reference/mask_penalty.h"
#include "support/symbol_helpers.h"

namespace orvane {
namespace {

using testing::BitString;

using testing::LevelOf;
TErrorCorrectionLevel Level(TErrorCorrectionOrdinal Ordinal) { return LevelOf(Ordinal); }

TBitArray RandomBits(int Count, std::mt19937& Random) {
  TBitArray Bits;
  for (int I = 0; I < Count; ++I) Bits.AppendBit(Random() & 1);
  return Bits;
}

// A finished symbol of the version built by TMatrixUtil from random codewords.
struct Built {
  TByteMatrix Matrix;
  // Read from the builder right after the build. Matrix comes back either way, so a test has to
  // look at this flag too.
  bool Error;
};
Built Build(int Version, int Mask, TErrorCorrectionOrdinal Ordinal, const TBitArray& Bits) {
  const int Side = 17 + 4 * Version;
  Built Result{TByteMatrix(Side, Side), false};
  TMatrixUtil Util;
  Util.BuildMatrix(Bits, Level(Ordinal), Version, Mask, Result.Matrix);
  Result.Error = Util.MatrixUtilError();
  return Result;
}

// Codeword bits only. Some versions have remainder modules on top, such as version 2 with 7 of
// them (44 x 8 + 7 = 359), so a full stream can still end before the data region does.
int TotalBits(int Version) { return version_table::TotalCodewords(Version) * 8; }

// The 7 x 7 square with its top-left at (Left, Top) is a finder pattern.
void ExpectFinder(const TByteMatrix& M, int Left, int Top) {
  for (int Y = 0; Y < 7; ++Y)
    for (int X = 0; X < 7; ++X) {
      // Distance from the centre by the larger axis: rings 0 and 1 are the dark 3 x 3 core, ring 2
      // the light frame, ring 3 the dark border. (1, 3) is in ring 2, so light.
      const int Ring = std::max(std::abs(X - 3), std::abs(Y - 3));
      EXPECT_EQ(M.Get(Left + X, Top + Y), Ring == 2 ? 0 : 1) << Left + X << "," << Top + Y;
    }
}

void ExpectAlignment(const TByteMatrix& M, int CenterX, int CenterY) {
  for (int Y = -2; Y <= 2; ++Y)
    for (int X = -2; X <= 2; ++X) {
      const int Ring = std::max(std::abs(X), std::abs(Y));
      EXPECT_EQ(M.Get(CenterX + X, CenterY + Y), Ring == 1 ? 0 : 1) << CenterX + X << "," << CenterY + Y;
    }
}

TEST(MatrixUtil, VersionOneFunctionPatterns) {
  std::mt19937 Random(1);
  const Built B = Build(1, 3, ecoM, RandomBits(TotalBits(1), Random));
  EXPECT_FALSE(B.Error);
  ExpectFinder(B.Matrix, 0, 0);
  ExpectFinder(B.Matrix, 14, 0);
  ExpectFinder(B.Matrix, 0, 14);
  for (int I = 0; I < 8; ++I) {
    EXPECT_EQ(B.Matrix.Get(I, 7), 0);       // separators
    EXPECT_EQ(B.Matrix.Get(7, I), 0);
    EXPECT_EQ(B.Matrix.Get(13 + I, 7), 0);
    EXPECT_EQ(B.Matrix.Get(7, 13 + I), 0);
  }
  // The timing patterns fill what the separators at 7 and 13 leave between the finders, dark at
  // even coordinates.
  for (int I = 8; I <= 12; ++I) {
    EXPECT_EQ(B.Matrix.Get(I, 6), I % 2 == 0 ? 1 : 0) << I;
    EXPECT_EQ(B.Matrix.Get(6, I), I % 2 == 0 ? 1 : 0) << I;
  }
  EXPECT_EQ(B.Matrix.Get(8, 13), 1);  // the dark module
}

TEST(MatrixUtil, AlignmentPatternsAndVersionInformation) {
  std::mt19937 Random(2);
  const Built Two = Build(2, 0, ecoL, RandomBits(TotalBits(2), Random));
  ExpectAlignment(Two.Matrix, 18, 18);

  const Built Seven = Build(7, 0, ecoL, RandomBits(TotalBits(7), Random));
  EXPECT_FALSE(Seven.Error);
  // Centres combine 6, 22 and 38 on both axes. Of the nine pairs, (6, 6), (38, 6) and (6, 38) fall
  // on finders and have no pattern.
  for (auto [X, Y] : {std::pair{22, 6}, {6, 22}, {22, 22}, {38, 22}, {22, 38}, {38, 38}}) ExpectAlignment(Seven.Matrix, X, Y);

  TMatrixUtil Util;
  EXPECT_EQ(BitString(Util.VersionInformationBits(7)), "000111110010010100");
  // Least significant bit first, three to a column of the block left of the bottom-left
  // finder, and mirrored above the top-right one.
  const std::string Bits = "000111110010010100";
  // K walks the string from its end. The blocks start at 45 - 11 = 34, so (0, 34) takes Bits[17],
  // a 0, and (0, 36) takes Bits[15], a 1.
  int K = 17;
  for (int I = 0; I < 6; ++I)
    for (int J = 0; J < 3; ++J, --K) {
      EXPECT_EQ(Seven.Matrix.Get(I, 34 + J), Bits[K] - '0');
      EXPECT_EQ(Seven.Matrix.Get(34 + J, I), Bits[K] - '0');
    }
}

TEST(MatrixUtil, FormatInformation) {
  TMatrixUtil Util;
  EXPECT_EQ(BitString(Util.FormatInformationBits(Level(ecoM), 5)), "100000011001110");
  EXPECT_EQ(BitString(Util.FormatInformationBits(Level(ecoL), 0)), "111011111000100");
  // Checked before the next call, so that the error seen after it can only come from mask 8, one
  // past the last mask.
  EXPECT_FALSE(Util.MatrixUtilError());
  Util.FormatInformationBits(Level(ecoL), 8);
  EXPECT_TRUE(Util.MatrixUtilError());

  std::mt19937 Random(3);
  const Built B = Build(3, 5, ecoM, RandomBits(TotalBits(3), Random));
  const int W = 29;
  // "100000011001110": bit 0 (least significant) is 0, bit 14 is 1.
  EXPECT_EQ(B.Matrix.Get(8, 0), 0);
  EXPECT_EQ(B.Matrix.Get(W - 1, 8), 0);
  EXPECT_EQ(B.Matrix.Get(0, 8), 1);
  EXPECT_EQ(B.Matrix.Get(8, W - 1), 1);
  const std::string Format = "100000011001110";
  // The string has bit 14 first, hence 14 - I. The second copy runs leftwards from the right edge
  // along row 8 for bits 0 to 7, then down column 8: bit 8 is at y = 29 - 15 + 8 = 22 and bit 14
  // at 28.
  for (int I = 0; I < 15; ++I) {
    const int Bit = Format[14 - I] - '0';
    EXPECT_EQ(B.Matrix.Get(FormatInformationPositions[I][0], FormatInformationPositions[I][1]), Bit) << I;
    EXPECT_EQ(I < 8 ? B.Matrix.Get(W - 1 - I, 8) : B.Matrix.Get(8, W - 15 + I), Bit) << I;
  }
}

TEST(MatrixUtil, DataBitsMustFillTheDataRegionExactly) {
  std::mt19937 Random(4);
  // One codeword more than the 208 bits that version 1 holds.
  const Built TooLong = Build(1, 0, ecoL, RandomBits(TotalBits(1) + 8, Random));
  EXPECT_TRUE(TooLong.Error);

  // A short stream is not an error: the rest are masked zeros.
  const Built Empty = Build(1, 1, ecoL, TBitArray());
  EXPECT_FALSE(Empty.Error);
  // Mask 1 inverts even rows; (20, 20) is the first data module.
  EXPECT_EQ(Empty.Matrix.Get(20, 20), 1);
  EXPECT_EQ(Empty.Matrix.Get(20, 19), 0);
}

// The encoder builds symbols from a per-version layout of bits instead of TMatrixUtil; both
// must give the same modules for every version, mask and level.
TEST(SymbolLayout, BuildsTheSameSymbolAsTheMatrixBuilder) {
  std::mt19937 Random(5);
  for (int Version = 1; Version <= 40; ++Version) {
    const fast::SymbolLayout& Layout = fast::SymbolLayout::ForVersion(Version);
    TByteArray Codewords(version_table::TotalCodewords(Version));
    for (std::uint8_t& Codeword : Codewords) Codeword = static_cast<std::uint8_t>(Random());
    const TBitArray Bits = testing::BitsOf(Codewords);
    fast::BitSymbol Unmasked, Masked;
    // Placed once per version and then masked eight times, so ApplyMask must leave Unmasked as it
    // was.
    Layout.PlaceCodewords(Codewords, Unmasked);
    for (int Mask = 0; Mask < 8; ++Mask) {
      // Over the versions every mask meets all four levels, without building each combination.
      // Version 3 with mask 2 gives 5 % 4 = 1.
      const TErrorCorrectionOrdinal Ordinal = static_cast<TErrorCorrectionOrdinal>((Version + Mask) % 4);
      const Built Reference = Build(Version, Mask, Ordinal, Bits);
      ASSERT_FALSE(Reference.Error);
      Layout.ApplyMask(Unmasked, Mask, Level(Ordinal), Masked);
      TByteMatrix Fast(Layout.Side(), Layout.Side());
      fast::SymbolLayout::CopyToMatrix(Masked, Fast);
      ASSERT_EQ(Fast.GetArray(), Reference.Matrix.GetArray()) << "version " << Version << " mask " << Mask;
      // Rows and Columns hold the same modules twice, so a mask applied to only one of them shows
      // up here.
      for (int I = 0; I < Layout.Side(); ++I)
        for (int J = 0; J < Layout.Side(); ++J) ASSERT_EQ(Masked.Columns[I].Get(J), Masked.Rows[J].Get(I));
    }
  }
}

fast::BitSymbol ToBitSymbol(const TByteMatrix& Matrix) {
  fast::BitSymbol Symbol;
  Symbol.Side = Matrix.Width();
  Symbol.Rows.assign(Symbol.Side, {});
  Symbol.Columns.assign(Symbol.Side, {});
  for (int Y = 0; Y < Symbol.Side; ++Y)
    for (int X = 0; X < Symbol.Side; ++X)
      if (Matrix.Get(X, Y) == 1) {
        Symbol.Rows[Y].Set(X);
        Symbol.Columns[X].Set(Y);
      }
  return Symbol;
}

// The first row sets the width, so there must be at least one row, and none longer than the first.
// '#' is dark, any other character light.
TByteMatrix FromPicture(const std::vector<std::string>& Rows) {
  TByteMatrix Matrix(static_cast<int>(Rows[0].size()), static_cast<int>(Rows.size()));
  for (std::size_t Y = 0; Y < Rows.size(); ++Y)
    for (std::size_t X = 0; X < Rows[Y].size(); ++X) Matrix.SetBoolean(X, Y, Rows[Y][X] == '#');
  return Matrix;
}

TEST(MaskPenalty, LightAndCheckerboardMatrices) {
  TByteMatrix Light(21, 21);
  // Each of the 21 lines is one run: 3 + (21 - 5) = 19, times 21 is 399. Blocks give 20 x 20 x 3 =
  // 1200, and 0% dark is ten steps of 5 away from half, 100. The total is 399 + 399 + 1200 + 100 =
  // 2098.
  EXPECT_EQ(reference::RunPenaltyInLines(Light, true), 399);
  EXPECT_EQ(reference::RunPenaltyInLines(Light, false), 399);
  EXPECT_EQ(reference::BlockPenalty(Light), 1200);
  EXPECT_EQ(reference::FinderLikePenalty(Light), 0);
  EXPECT_EQ(reference::DarkBalancePenalty(Light), 100);
  EXPECT_EQ(reference::MaskPenalty(Light), 2098);
  EXPECT_EQ(fast::MaskPenalty(ToBitSymbol(Light)), 2098);

  TByteMatrix Checkerboard(21, 21);
  for (int Y = 0; Y < 21; ++Y)
    for (int X = 0; X < 21; ++X) Checkerboard.SetBoolean(X, Y, (X + Y) % 2 == 0);
  // No two neighbours match, so there are no runs or blocks, and 221 dark of 441 is less than one
  // step from half.
  EXPECT_EQ(reference::MaskPenalty(Checkerboard), 0);
  EXPECT_EQ(fast::MaskPenalty(ToBitSymbol(Checkerboard)), 0);
}

TEST(MaskPenalty, FinderLikePatternsNeedFourLightModulesInside) {
  // Light x 4, the pattern, light x 4: counted once, and no run of five.
  const TByteMatrix Both = FromPicture({"....#.###.#...."});
  EXPECT_EQ(reference::FinderLikePenalty(Both), 40);
  EXPECT_EQ(reference::RunPenaltyInLines(Both, true), 0);
  // At the left edge with three light modules after it: the quiet zone does not count.
  EXPECT_EQ(reference::FinderLikePenalty(FromPicture({"#.###.#..."})), 0);
  EXPECT_EQ(reference::FinderLikePenalty(FromPicture({"#.###.#....", "..........."})), 40);
  // Vertically the same.
  EXPECT_EQ(reference::FinderLikePenalty(FromPicture({".", ".", ".", ".", "#", ".", "#", "#", "#", ".", "#"})), 40);
}

TEST(MaskPenalty, DarkBalanceCountsWholeFivePercentSteps) {
  struct Case {
    int Side;
    int Dark;
    int Expected;
  };
  // 24% is 26 off half, five whole steps, so 50; 26% is 24 off, four steps, so 40; 80% is 30 off,
  // so 60. 220 and 221 of 441 lie just either side of half and cost nothing.
  const Case Cases[] = {{10, 24, 50}, {10, 26, 40}, {10, 50, 0}, {10, 80, 60}, {21, 220, 0}, {21, 221, 0}};
  for (const Case& C : Cases) {
    TByteMatrix Matrix(C.Side, C.Side);
    for (int I = 0; I < C.Dark; ++I) Matrix.SetBoolean(I % C.Side, I / C.Side, true);
    EXPECT_EQ(reference::DarkBalancePenalty(Matrix), C.Expected) << C.Dark << " of " << C.Side * C.Side;
  }
}

TEST(MaskPenalty, RunsAndBlocks) {
  // A run of 7 costs 3 + 2; a 3 x 2 dark block costs 3 x 2 x 1.
  EXPECT_EQ(reference::RunPenaltyInLines(FromPicture({"#######.#.#"}), true), 5);
  EXPECT_EQ(reference::BlockPenalty(FromPicture({"###.", "###.", "..#."})), 6);
}

// The encoder scores masks on rows of bits; that must match the rules module by module.
TEST(MaskPenalty, BitRowsScoreLikeTheRules) {
  std::mt19937 Random(6);
  // 64 and 128 are no symbol sides, but with 65 they try rows that end on or just past a multiple
  // of 64 bits.
  for (int Side : {21, 45, 64, 65, 128, 177}) {
    // One module in Density is dark on average, so 7 gives a mostly light matrix with longer light
    // runs.
    for (int Density : {2, 3, 7}) {
      TByteMatrix Matrix(Side, Side);
      for (int Y = 0; Y < Side; ++Y)
        for (int X = 0; X < Side; ++X) Matrix.SetBoolean(X, Y, Random() % Density == 0);
      EXPECT_EQ(fast::MaskPenalty(ToBitSymbol(Matrix)), reference::MaskPenalty(Matrix)) << Side << "/" << Density;
    }
  }
}

}  // namespace
}  // namespace orvane
