#include "qrcode/version.h"

#include <gtest/gtest.h>

#include "support/symbol_helpers.h"

#include "qrcode/fast/symbol_layout.h"

namespace orvane {
namespace {

class Versions : public ::testing::Test {
protected:
  static TErrorCorrectionLevel Level(TErrorCorrectionOrdinal Ordinal) { return testing::LevelOf(Ordinal); }
};

// Total codewords of each version and the remainder bits after them, from the standard.
constexpr int TotalCodewords[40] = {26,   44,   70,   100,  134,  172,  196,  242,  292,  346,
                                    404,  466,  532,  581,  655,  733,  815,  901,  991,  1085,
                                    1156, 1258, 1364, 1474, 1588, 1706, 1828, 1921, 2051, 2185,
                                    2323, 2465, 2611, 2761, 2876, 3034, 3196, 3362, 3532, 3706};
constexpr int RemainderBits[40] = {0, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3,
                                   4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0};

TEST_F(Versions, EveryLevelOfEveryVersionFillsTheSymbolExactly) {
  for (int Number = 1; Number <= 40; ++Number) {
    const std::unique_ptr<TVersion> Version = TVersion::GetVersionForNumber(Number);
    ASSERT_NE(Version, nullptr);
    EXPECT_EQ(Version->VersionNumber(), Number);
    EXPECT_EQ(Version->GetTotalCodewords(), TotalCodewords[Number - 1]) << Number;
    // The module layout has room for exactly the codewords and the remainder bits.
    EXPECT_EQ(fast::SymbolLayout::ForVersion(Number).DataModuleCount(),
              TotalCodewords[Number - 1] * 8 + RemainderBits[Number - 1])
        << Number;
    for (TErrorCorrectionOrdinal Ordinal : {ecoL, ecoM, ecoQ, ecoH}) {
      const TECBlocks& Blocks = Version->GetECBlocksForLevel(Level(Ordinal));
      int Total = 0;
      for (const TECB& Group : Blocks.GetECBlocks())
        Total += Group.Count * (Group.DataCodewords + Blocks.GetECCodewordsPerBlock());
      EXPECT_EQ(Total, Version->GetTotalCodewords()) << "version " << Number << " level " << int(Ordinal);
      const TECBArray& Groups = Blocks.GetECBlocks();
      if (Groups.size() == 2) {
        EXPECT_EQ(Groups[1].DataCodewords, Groups[0].DataCodewords + 1) << Number;
      }
      EXPECT_EQ(Blocks.GetTotalECCodewords(), Blocks.GetNumBlocks() * Blocks.GetECCodewordsPerBlock());
    }
    // Alignment centres: 6 first, the last 7 modules from the far edge, evenly spaced after
    // the second.
    const TIntegerArray& Centers = Version->AlignmentPatternCenters();
    if (Number == 1) {
      EXPECT_TRUE(Centers.empty());
    } else {
      ASSERT_EQ(static_cast<int>(Centers.size()), Number / 7 + 2) << Number;
      EXPECT_EQ(Centers.front(), 6);
      EXPECT_EQ(Centers.back(), Version->GetDimensionForVersion() - 7);
      for (std::size_t I = 2; I < Centers.size(); ++I)
        EXPECT_EQ(Centers[I] - Centers[I - 1], Centers[2] - Centers[1]) << Number;
    }
  }
}

TEST_F(Versions, TellingRowsOfTheTable) {
  struct Case {
    int Version;
    TErrorCorrectionOrdinal Level;
    int ECPerBlock;
    TECBArray Groups;
    int DataCodewords;
  };
  const Case Cases[] = {
      {1, ecoL, 7, {{1, 19}}, 19},
      {1, ecoH, 17, {{1, 9}}, 9},
      {5, ecoQ, 18, {{2, 15}, {2, 16}}, 62},
      {9, ecoM, 22, {{3, 36}, {2, 37}}, 182},
      {40, ecoL, 30, {{19, 118}, {6, 119}}, 2956},
      {40, ecoM, 28, {{18, 47}, {31, 48}}, 2334},
      {40, ecoQ, 30, {{34, 24}, {34, 25}}, 1666},
      {40, ecoH, 30, {{20, 15}, {61, 16}}, 1276},
  };
  for (const Case& C : Cases) {
    const auto Version = TVersion::GetVersionForNumber(C.Version);
    const TECBlocks& Blocks = Version->GetECBlocksForLevel(Level(C.Level));
    EXPECT_EQ(Blocks.GetECCodewordsPerBlock(), C.ECPerBlock) << C.Version;
    ASSERT_EQ(Blocks.GetECBlocks().size(), C.Groups.size()) << C.Version;
    for (std::size_t I = 0; I < C.Groups.size(); ++I) {
      EXPECT_EQ(Blocks.GetECBlocks()[I].Count, C.Groups[I].Count);
      EXPECT_EQ(Blocks.GetECBlocks()[I].DataCodewords, C.Groups[I].DataCodewords);
    }
    EXPECT_EQ(Version->GetDataCodewords(Level(C.Level)), C.DataCodewords) << C.Version;
  }
  EXPECT_EQ(TVersion::GetVersionForNumber(1)->GetDimensionForVersion(), 21);
  EXPECT_EQ(TVersion::GetVersionForNumber(40)->GetDimensionForVersion(), 177);
  EXPECT_EQ(TVersion::GetVersionForNumber(40)->GetECCodewords(), 30);
}

TEST_F(Versions, LookupsOutsideOneToFortyYieldNone) {
  for (int Number : {0, 41, -1}) EXPECT_EQ(TVersion::GetVersionForNumber(Number), nullptr) << Number;
}

TEST_F(Versions, AForcedVersionIsTheOnlyChoice) {
  const auto Version = TVersion::ChooseVersion(0, Level(ecoL), 7);
  ASSERT_TRUE(Version);
  EXPECT_EQ(Version->VersionNumber(), 7);
  EXPECT_EQ(Version->AlignmentPatternCenters(), (TIntegerArray{6, 22, 38}));
  EXPECT_EQ(Version->GetTotalCodewords(), 196);
  EXPECT_EQ(TVersion::ChooseVersion(0, Level(ecoL), -3)->VersionNumber(), 1);
  EXPECT_EQ(TVersion::ChooseVersion(0, Level(ecoL), 41), nullptr);
}

TEST_F(Versions, ChooseVersion) {
  struct Case {
    int Forced;
    int Bits;
    TErrorCorrectionOrdinal Level;
    int Expected;  // 0: none
  };
  const Case Cases[] = {
      {0, 152, ecoL, 1},   {0, 153, ecoL, 2},  {0, 0, ecoH, 1},   {0, 23648, ecoL, 40}, {0, 23649, ecoL, 0},
      {3, 352, ecoM, 3},   {3, 353, ecoM, 0},  {41, 0, ecoL, 0},  {41, 8, ecoH, 0},
  };
  for (const Case& C : Cases) {
    const auto Version = TVersion::ChooseVersion(C.Bits, Level(C.Level), C.Forced);
    EXPECT_EQ(Version ? Version->VersionNumber() : 0, C.Expected) << C.Bits << " bits, forced " << C.Forced;
  }
}

TEST_F(Versions, LevelBitsAndAssign) {
  const int Bits[] = {1, 0, 3, 2};
  for (TErrorCorrectionOrdinal Ordinal : {ecoL, ecoM, ecoQ, ecoH}) EXPECT_EQ(Level(Ordinal).Bits(), Bits[Ordinal]);

  // A fresh level is a whole L, indicator bits included.
  TErrorCorrectionLevel Fresh;
  EXPECT_EQ(Fresh.Ordinal(), ecoL);
  EXPECT_EQ(Fresh.Bits(), 1);

  TErrorCorrectionLevel Copy = Level(ecoQ);
  Copy.Assign(Level(ecoH));
  EXPECT_EQ(Copy.Ordinal(), ecoH);
  EXPECT_EQ(Copy.Bits(), 2);

  // Nothing outside the four levels reaches a level object.
  Copy.SetOrdinal(static_cast<TErrorCorrectionOrdinal>(4));
  EXPECT_EQ(Copy.Ordinal(), ecoH);
  EXPECT_EQ(Copy.Bits(), 2);
}

}  // namespace
}  // namespace orvane
