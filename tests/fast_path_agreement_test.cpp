// The encoder runs the fast path (qrcode/fast); the reference classes (qrcode/reference) state
// the rules module by module. For every version, level and mask both must build the same
// symbol, score it the same, and compute the same error-correction codewords.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "qrcode/fast/error_correction.h"
#include "qrcode/fast/symbol_layout.h"
#include "qrcode/qr_standard.h"
#include "qrcode/reference/mask_penalty.h"
#include "qrcode/reference/matrix_util.h"
#include "qrcode/reference/reed_solomon.h"
#include "support/symbol_helpers.h"

namespace orvane {
namespace {

class EveryVersion : public ::testing::TestWithParam<int> {};

// The table: version (the parameter) x level x mask.
TEST_P(EveryVersion, FastAndReferencePathsAgreeForEveryLevelAndMask) {
  const int Version = GetParam();
  const int Side = SymbolSide(Version);
  std::mt19937 Random(Version);
  const fast::SymbolLayout& Layout = fast::SymbolLayout::ForVersion(Version);
  ASSERT_EQ(Layout.Side(), Side);

  TByteArray Codewords(version_table::TotalCodewords(Version));
  for (std::uint8_t& Codeword : Codewords) Codeword = static_cast<std::uint8_t>(Random());
  const TBitArray Bits = testing::BitsOf(Codewords);
  fast::BitSymbol Unmasked, Masked;
  Layout.PlaceCodewords(Codewords, Unmasked);

  for (const TErrorCorrectionOrdinal Ordinal : {ecoL, ecoM, ecoQ, ecoH}) {
    const TErrorCorrectionLevel Level = testing::LevelOf(Ordinal);
    for (int Mask = 0; Mask < MaskPatternCount; ++Mask) {
      std::ostringstream Case;
      Case << "version " << Version << ", level " << int(Ordinal) << ", mask " << Mask;
      SCOPED_TRACE(Case.str());

      TByteMatrix Reference(Side, Side);
      TMatrixUtil Builder;
      Builder.BuildMatrix(Bits, Level, Version, Mask, Reference);
      ASSERT_FALSE(Builder.MatrixUtilError());

      Layout.ApplyMask(Unmasked, Mask, Level, Masked);
      TByteMatrix Fast(Side, Side);
      fast::SymbolLayout::CopyToMatrix(Masked, Fast);
      ASSERT_EQ(Fast.GetArray(), Reference.GetArray());
      EXPECT_EQ(fast::MaskPenalty(Masked), reference::MaskPenalty(Reference));
    }

    // Every block of the version at the level, through the shift register and through the
    // polynomial division.
    const version_table::LevelBlocks& Blocks = version_table::Blocks(Version, Ordinal);
    for (const TECB& Group : {Blocks.Group1, Blocks.Group2}) {
      if (Group.Count == 0) continue;
      TByteArray Data(Group.DataCodewords);
      for (std::uint8_t& Codeword : Data) Codeword = static_cast<std::uint8_t>(Random());
      std::uint8_t FastCodewords[MaxECCodewordsPerBlock];
      fast::ComputeErrorCorrection(Data.data(), Group.DataCodewords, Blocks.ECCodewordsPerBlock, FastCodewords);
      TIntegerArray Block(Data.begin(), Data.end());
      Block.resize(Data.size() + Blocks.ECCodewordsPerBlock, 0);
      const std::unique_ptr<TGenericGF> Field = TGenericGF::CreateQRCodeField256();
      TReedSolomonEncoder(Field.get()).Encode(Block, Blocks.ECCodewordsPerBlock);
      for (int I = 0; I < Blocks.ECCodewordsPerBlock; ++I)
        ASSERT_EQ(FastCodewords[I], Block[Group.DataCodewords + I])
            << "level " << int(Ordinal) << ", block of " << Group.DataCodewords << " data codewords, byte " << I;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FastPathAgreement, EveryVersion, ::testing::Range(MinVersion, MaxVersion + 1));

}  // namespace
}  // namespace orvane
