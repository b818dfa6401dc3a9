#include "version.h"

#include <algorithm>

namespace orvane {

namespace {

using version_table::LevelBlocks;

// The error correction characteristics of ISO/IEC 18004, Table 9: for each version and each of
// L, M, Q, H the EC codewords per block and one or two groups of (block count, data codewords).
constexpr LevelBlocks Table[MaxVersion][4] = {
    /*  1 */ {{7, {1, 19}, {0, 0}}, {10, {1, 16}, {0, 0}}, {13, {1, 13}, {0, 0}}, {17, {1, 9}, {0, 0}}},
    /*  2 */ {{10, {1, 34}, {0, 0}}, {16, {1, 28}, {0, 0}}, {22, {1, 22}, {0, 0}}, {28, {1, 16}, {0, 0}}},
    /*  3 */ {{15, {1, 55}, {0, 0}}, {26, {1, 44}, {0, 0}}, {18, {2, 17}, {0, 0}}, {22, {2, 13}, {0, 0}}},
    /*  4 */ {{20, {1, 80}, {0, 0}}, {18, {2, 32}, {0, 0}}, {26, {2, 24}, {0, 0}}, {16, {4, 9}, {0, 0}}},
    /*  5 */ {{26, {1, 108}, {0, 0}}, {24, {2, 43}, {0, 0}}, {18, {2, 15}, {2, 16}}, {22, {2, 11}, {2, 12}}},
    /*  6 */ {{18, {2, 68}, {0, 0}}, {16, {4, 27}, {0, 0}}, {24, {4, 19}, {0, 0}}, {28, {4, 15}, {0, 0}}},
    /*  7 */ {{20, {2, 78}, {0, 0}}, {18, {4, 31}, {0, 0}}, {18, {2, 14}, {4, 15}}, {26, {4, 13}, {1, 14}}},
    /*  8 */ {{24, {2, 97}, {0, 0}}, {22, {2, 38}, {2, 39}}, {22, {4, 18}, {2, 19}}, {26, {4, 14}, {2, 15}}},
    /*  9 */ {{30, {2, 116}, {0, 0}}, {22, {3, 36}, {2, 37}}, {20, {4, 16}, {4, 17}}, {24, {4, 12}, {4, 13}}},
    /* 10 */ {{18, {2, 68}, {2, 69}}, {26, {4, 43}, {1, 44}}, {24, {6, 19}, {2, 20}}, {28, {6, 15}, {2, 16}}},
    /* 11 */ {{20, {4, 81}, {0, 0}}, {30, {1, 50}, {4, 51}}, {28, {4, 22}, {4, 23}}, {24, {3, 12}, {8, 13}}},
    /* 12 */ {{24, {2, 92}, {2, 93}}, {22, {6, 36}, {2, 37}}, {26, {4, 20}, {6, 21}}, {28, {7, 14}, {4, 15}}},
    /* 13 */ {{26, {4, 107}, {0, 0}}, {22, {8, 37}, {1, 38}}, {24, {8, 20}, {4, 21}}, {22, {12, 11}, {4, 12}}},
    /* 14 */ {{30, {3, 115}, {1, 116}}, {24, {4, 40}, {5, 41}}, {20, {11, 16}, {5, 17}}, {24, {11, 12}, {5, 13}}},
    /* 15 */ {{22, {5, 87}, {1, 88}}, {24, {5, 41}, {5, 42}}, {30, {5, 24}, {7, 25}}, {24, {11, 12}, {7, 13}}},
    /* 16 */ {{24, {5, 98}, {1, 99}}, {28, {7, 45}, {3, 46}}, {24, {15, 19}, {2, 20}}, {30, {3, 15}, {13, 16}}},
    /* 17 */ {{28, {1, 107}, {5, 108}}, {28, {10, 46}, {1, 47}}, {28, {1, 22}, {15, 23}}, {28, {2, 14}, {17, 15}}},
    /* 18 */ {{30, {5, 120}, {1, 121}}, {26, {9, 43}, {4, 44}}, {28, {17, 22}, {1, 23}}, {28, {2, 14}, {19, 15}}},
    /* 19 */ {{28, {3, 113}, {4, 114}}, {26, {3, 44}, {11, 45}}, {26, {17, 21}, {4, 22}}, {26, {9, 13}, {16, 14}}},
    /* 20 */ {{28, {3, 107}, {5, 108}}, {26, {3, 41}, {13, 42}}, {30, {15, 24}, {5, 25}}, {28, {15, 15}, {10, 16}}},
    /* 21 */ {{28, {4, 116}, {4, 117}}, {26, {17, 42}, {0, 0}}, {28, {17, 22}, {6, 23}}, {30, {19, 16}, {6, 17}}},
    /* 22 */ {{28, {2, 111}, {7, 112}}, {28, {17, 46}, {0, 0}}, {30, {7, 24}, {16, 25}}, {24, {34, 13}, {0, 0}}},
    /* 23 */ {{30, {4, 121}, {5, 122}}, {28, {4, 47}, {14, 48}}, {30, {11, 24}, {14, 25}}, {30, {16, 15}, {14, 16}}},
    /* 24 */ {{30, {6, 117}, {4, 118}}, {28, {6, 45}, {14, 46}}, {30, {11, 24}, {16, 25}}, {30, {30, 16}, {2, 17}}},
    /* 25 */ {{26, {8, 106}, {4, 107}}, {28, {8, 47}, {13, 48}}, {30, {7, 24}, {22, 25}}, {30, {22, 15}, {13, 16}}},
    /* 26 */ {{28, {10, 114}, {2, 115}}, {28, {19, 46}, {4, 47}}, {28, {28, 22}, {6, 23}}, {30, {33, 16}, {4, 17}}},
    /* 27 */ {{30, {8, 122}, {4, 123}}, {28, {22, 45}, {3, 46}}, {30, {8, 23}, {26, 24}}, {30, {12, 15}, {28, 16}}},
    /* 28 */ {{30, {3, 117}, {10, 118}}, {28, {3, 45}, {23, 46}}, {30, {4, 24}, {31, 25}}, {30, {11, 15}, {31, 16}}},
    /* 29 */ {{30, {7, 116}, {7, 117}}, {28, {21, 45}, {7, 46}}, {30, {1, 23}, {37, 24}}, {30, {19, 15}, {26, 16}}},
    /* 30 */ {{30, {5, 115}, {10, 116}}, {28, {19, 47}, {10, 48}}, {30, {15, 24}, {25, 25}}, {30, {23, 15}, {25, 16}}},
    /* 31 */ {{30, {13, 115}, {3, 116}}, {28, {2, 46}, {29, 47}}, {30, {42, 24}, {1, 25}}, {30, {23, 15}, {28, 16}}},
    /* 32 */ {{30, {17, 115}, {0, 0}}, {28, {10, 46}, {23, 47}}, {30, {10, 24}, {35, 25}}, {30, {19, 15}, {35, 16}}},
    /* 33 */ {{30, {17, 115}, {1, 116}}, {28, {14, 46}, {21, 47}}, {30, {29, 24}, {19, 25}}, {30, {11, 15}, {46, 16}}},
    /* 34 */ {{30, {13, 115}, {6, 116}}, {28, {14, 46}, {23, 47}}, {30, {44, 24}, {7, 25}}, {30, {59, 16}, {1, 17}}},
    /* 35 */ {{30, {12, 121}, {7, 122}}, {28, {12, 47}, {26, 48}}, {30, {39, 24}, {14, 25}}, {30, {22, 15}, {41, 16}}},
    /* 36 */ {{30, {6, 121}, {14, 122}}, {28, {6, 47}, {34, 48}}, {30, {46, 24}, {10, 25}}, {30, {2, 15}, {64, 16}}},
    /* 37 */ {{30, {17, 122}, {4, 123}}, {28, {29, 46}, {14, 47}}, {30, {49, 24}, {10, 25}}, {30, {24, 15}, {46, 16}}},
    /* 38 */ {{30, {4, 122}, {18, 123}}, {28, {13, 46}, {32, 47}}, {30, {48, 24}, {14, 25}}, {30, {42, 15}, {32, 16}}},
    /* 39 */ {{30, {20, 117}, {4, 118}}, {28, {40, 47}, {7, 48}}, {30, {43, 24}, {22, 25}}, {30, {10, 15}, {67, 16}}},
    /* 40 */ {{30, {19, 118}, {6, 119}}, {28, {18, 47}, {31, 48}}, {30, {34, 24}, {34, 25}}, {30, {20, 15}, {61, 16}}},
};

// The alignment pattern centres of ISO/IEC 18004, Annex E, padded with 0.
constexpr std::uint8_t AlignmentTable[MaxVersion][7] = {
    {},                                {6, 18},                          {6, 22},
    {6, 26},                           {6, 30},                          {6, 34},
    {6, 22, 38},                       {6, 24, 42},                      {6, 26, 46},
    {6, 28, 50},                       {6, 30, 54},                      {6, 32, 58},
    {6, 34, 62},                       {6, 26, 46, 66},                  {6, 26, 48, 70},
    {6, 26, 50, 74},                   {6, 30, 54, 78},                  {6, 30, 56, 82},
    {6, 30, 58, 86},                   {6, 34, 62, 90},                  {6, 28, 50, 72, 94},
    {6, 26, 50, 74, 98},               {6, 30, 54, 78, 102},             {6, 28, 54, 80, 106},
    {6, 32, 58, 84, 110},              {6, 30, 58, 86, 114},             {6, 34, 62, 90, 118},
    {6, 26, 50, 74, 98, 122},          {6, 30, 54, 78, 102, 126},        {6, 26, 52, 78, 104, 130},
    {6, 30, 56, 82, 108, 134},         {6, 34, 60, 86, 112, 138},        {6, 30, 58, 86, 114, 142},
    {6, 34, 62, 90, 118, 146},         {6, 30, 54, 78, 102, 126, 150},   {6, 24, 50, 76, 102, 128, 154},
    {6, 28, 54, 80, 106, 132, 158},    {6, 32, 58, 84, 110, 136, 162},   {6, 26, 54, 82, 110, 138, 166},
    {6, 30, 58, 86, 114, 142, 170},
};

std::unique_ptr<TECBlocks> MakeBlocks(const LevelBlocks& Row) {
  if (Row.Group2.Count == 0) return std::make_unique<TECBlocks>(Row.ECCodewordsPerBlock, Row.Group1);
  return std::make_unique<TECBlocks>(Row.ECCodewordsPerBlock, Row.Group1, Row.Group2);
}

}  // namespace

namespace version_table {

const LevelBlocks& Blocks(int Version, TErrorCorrectionOrdinal Level) { return Table[Version - 1][Level]; }

int TotalCodewords(int Version) {
  const LevelBlocks& L = Table[Version - 1][ecoL];
  return L.DataCodewords() + L.NumBlocks() * L.ECCodewordsPerBlock;
}

std::vector<int> AlignmentCenters(int Version) {
  std::vector<int> Centers;
  for (std::uint8_t Center : AlignmentTable[Version - 1])
    if (Center != 0) Centers.push_back(Center);
  return Centers;
}

int ChooseVersionNumber(long long NumInputBits, TErrorCorrectionOrdinal Level, int ForcedVersion) {
  const long long NeededBytes = (NumInputBits + 7) / 8;
  const auto Holds = [&](int Version) { return Table[Version - 1][Level].DataCodewords() >= NeededBytes; };
  if (ForcedVersion > AnyVersion)
    return ForcedVersion <= MaxVersion && Holds(ForcedVersion) ? ForcedVersion : 0;
  for (int Version = MinVersion; Version <= MaxVersion; ++Version)
    if (Holds(Version)) return Version;
  return 0;
}

}  // namespace version_table

void TErrorCorrectionLevel::SetOrdinal(TErrorCorrectionOrdinal Value) {
  static constexpr int BitsOf[4] = {1, 0, 3, 2};
  if (!IsErrorCorrectionOrdinal(Value)) return;
  FOrdinal = Value;
  FBits = BitsOf[Value];
}

void TErrorCorrectionLevel::Assign(const TErrorCorrectionLevel& Source) {
  FBits = Source.FBits;
  FOrdinal = Source.FOrdinal;
}

TECBlocks::TECBlocks(int ECCodewordsPerBlock, TECB ECBlocks)
    : FECCodewordsPerBlock(ECCodewordsPerBlock), FECBlocks{ECBlocks} {}

TECBlocks::TECBlocks(int ECCodewordsPerBlock, TECB ECBlocks1, TECB ECBlocks2)
    : FECCodewordsPerBlock(ECCodewordsPerBlock), FECBlocks{ECBlocks1, ECBlocks2} {}

int TECBlocks::GetNumBlocks() const {
  int Total = 0;
  for (const TECB& Group : FECBlocks) Total += Group.Count;
  return Total;
}

TVersion::TVersion(int VersionNumber, const TIntegerArray& AlignmentPatternCenters,
                   std::unique_ptr<TECBlocks> ECBlocks1, std::unique_ptr<TECBlocks> ECBlocks2,
                   std::unique_ptr<TECBlocks> ECBlocks3, std::unique_ptr<TECBlocks> ECBlocks4)
    : FVersionNumber(VersionNumber),
      FAlignmentPatternCenters(AlignmentPatternCenters),
      FECBlocks{std::move(ECBlocks1), std::move(ECBlocks2), std::move(ECBlocks3), std::move(ECBlocks4)} {
  const TECBlocks& L = *FECBlocks[ecoL];
  FTotalCodewords = 0;
  for (const TECB& Group : L.GetECBlocks())
    FTotalCodewords += Group.Count * (Group.DataCodewords + L.GetECCodewordsPerBlock());
  FECCodewords = L.GetECCodewordsPerBlock();
}

std::unique_ptr<TVersion> TVersion::GetVersionForNumber(int VersionNum) {
  if (VersionNum < MinVersion || VersionNum > MaxVersion) return nullptr;
  const std::vector<int> Centers = version_table::AlignmentCenters(VersionNum);
  const auto& Row = Table[VersionNum - 1];
  return std::make_unique<TVersion>(VersionNum, TIntegerArray(Centers.begin(), Centers.end()),
                                    MakeBlocks(Row[ecoL]), MakeBlocks(Row[ecoM]),
                                    MakeBlocks(Row[ecoQ]), MakeBlocks(Row[ecoH]));
}

std::unique_ptr<TVersion> TVersion::ChooseVersion(int NumInputBits, const TErrorCorrectionLevel& ecLevel,
                                                  int ForcedVersion) {
  // Versions that do not fit are only ever looked up to be freed again, so the search runs
  // on the table and only the answer becomes an object.
  const int Number = version_table::ChooseVersionNumber(NumInputBits, ecLevel.Ordinal(), ForcedVersion);
  if (Number == 0) return nullptr;
  return GetVersionForNumber(Number);
}

}  // namespace orvane
