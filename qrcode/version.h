#pragma once
// Error-correction levels, the block structure and alignment pattern centres of the 40
// versions, and the capacity rule that chooses a version.

#include <cstdint>
#include <memory>
#include <vector>

#include "byte_matrix.h"
#include "qr_standard.h"

namespace orvane {

enum TErrorCorrectionOrdinal : std::uint8_t { ecoL = 0, ecoM = 1, ecoQ = 2, ecoH = 3 };

// True for ecoL..ecoH.
constexpr bool IsErrorCorrectionOrdinal(int Value) { return Value >= ecoL && Value <= ecoH; }

// A forced version of 0 (or below) lets the capacity rule choose any version.
constexpr int AnyVersion = 0;

class TErrorCorrectionLevel {
public:
  TErrorCorrectionOrdinal Ordinal() const { return FOrdinal; }
  // Stores the ordinal and sets Bits (L 1, M 0, Q 3, H 2); a value outside ecoL..ecoH is
  // ignored, so a level always holds one of the four.
  void SetOrdinal(TErrorCorrectionOrdinal Value);
  // The two-bit level indicator of the format information.
  int Bits() const { return FBits; }
  void Assign(const TErrorCorrectionLevel& Source);

private:
  // A fresh level is a whole L: its ordinal and its indicator bits.
  int FBits = 1;
  TErrorCorrectionOrdinal FOrdinal = ecoL;
};

struct TECB {
  int Count;          // blocks in this group
  int DataCodewords;  // data codewords in each block of the group
};
using TECBArray = std::vector<TECB>;

// The block structure of one version at one level.
class TECBlocks {
public:
  TECBlocks(int ECCodewordsPerBlock, TECB ECBlocks);
  TECBlocks(int ECCodewordsPerBlock, TECB ECBlocks1, TECB ECBlocks2);

  int GetECCodewordsPerBlock() const { return FECCodewordsPerBlock; }
  const TECBArray& GetECBlocks() const { return FECBlocks; }
  int GetNumBlocks() const;
  int GetTotalECCodewords() const { return GetNumBlocks() * FECCodewordsPerBlock; }

private:
  int FECCodewordsPerBlock;
  TECBArray FECBlocks;
};

class TVersion {
public:
  // Takes ownership of the four block structures, in level order L, M, Q, H.
  TVersion(int VersionNumber, const TIntegerArray& AlignmentPatternCenters,
           std::unique_ptr<TECBlocks> ECBlocks1, std::unique_ptr<TECBlocks> ECBlocks2,
           std::unique_ptr<TECBlocks> ECBlocks3, std::unique_ptr<TECBlocks> ECBlocks4);

  int VersionNumber() const { return FVersionNumber; }
  const TIntegerArray& AlignmentPatternCenters() const { return FAlignmentPatternCenters; }
  // 17 + 4 x version: modules per side.
  int GetDimensionForVersion() const { return SymbolSide(FVersionNumber); }
  // Owned by the version.
  const TECBlocks& GetECBlocksForLevel(const TErrorCorrectionLevel& ECLevel) const {
    return *FECBlocks[ECLevel.Ordinal()];
  }
  int GetTotalCodewords() const { return FTotalCodewords; }
  int GetECCodewords() const { return FECCodewords; }
  // Data codewords at a level: total codewords minus the level's error-correction codewords.
  int GetDataCodewords(const TErrorCorrectionLevel& ECLevel) const {
    return FTotalCodewords - GetECBlocksForLevel(ECLevel).GetTotalECCodewords();
  }

  // A new version for VersionNum; null when it is outside 1..40.
  static std::unique_ptr<TVersion> GetVersionForNumber(int VersionNum);
  // The first version from 1 upward whose data codewords at the level hold NumInputBits, or,
  // when ForcedVersion is above 0, that version if it holds them; null when none does.
  static std::unique_ptr<TVersion> ChooseVersion(int NumInputBits, const TErrorCorrectionLevel& ecLevel,
                                                 int ForcedVersion = AnyVersion);

private:
  int FVersionNumber;
  TIntegerArray FAlignmentPatternCenters;
  std::unique_ptr<TECBlocks> FECBlocks[4];
  int FTotalCodewords;
  int FECCodewords;
};

// One Reed-Solomon block after encoding.
class TBlockPair {
public:
  TBlockPair(TByteArray BA1, TByteArray BA2)
      : FDataBytes(std::move(BA1)), FErrorCorrectionBytes(std::move(BA2)) {}
  const TByteArray& GetDataBytes() const { return FDataBytes; }
  const TByteArray& GetErrorCorrectionBytes() const { return FErrorCorrectionBytes; }

private:
  TByteArray FDataBytes;
  TByteArray FErrorCorrectionBytes;
};

namespace version_table {

// The block structure of one level of one version, straight from the table.
struct LevelBlocks {
  int ECCodewordsPerBlock;
  TECB Group1;
  TECB Group2;  // Count 0 when the level has one group

  int NumBlocks() const { return Group1.Count + Group2.Count; }
  int DataCodewords() const {
    return Group1.Count * Group1.DataCodewords + Group2.Count * Group2.DataCodewords;
  }
};

// Version 1..40.
const LevelBlocks& Blocks(int Version, TErrorCorrectionOrdinal Level);
int TotalCodewords(int Version);
// The alignment pattern centres of the version (empty for version 1).
std::vector<int> AlignmentCenters(int Version);
// What ChooseVersion would return, as a number, 0 for none; allocates nothing.
int ChooseVersionNumber(long long NumInputBits, TErrorCorrectionOrdinal Level, int ForcedVersion = AnyVersion);

}  // namespace version_table

}  // namespace orvane
