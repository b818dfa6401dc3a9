#pragma once
// Fast path: symbol construction as the encoder runs it, checked against the reference builder
// (reference/matrix_util.h) and penalty rules (reference/mask_penalty.h). For each version the
// function patterns, the order of the data modules and the eight data masks are worked out
// once (with TMatrixUtil itself, so both always agree) and kept as rows and columns of bits; a
// symbol is then built and scored per mask with word operations instead of a byte per module.

#include <array>
#include <cstdint>
#include <vector>

#include "qrcode/byte_matrix.h"
#include "qrcode/qr_standard.h"
#include "qrcode/version.h"

namespace orvane::fast {

// One row or column of at most 192 modules; bit I is module I.
struct ModuleLine {
  std::uint64_t Word[3] = {0, 0, 0};

  void Set(int Index) { Word[Index >> 6] |= std::uint64_t{1} << (Index & 63); }
  bool Get(int Index) const { return (Word[Index >> 6] >> (Index & 63)) & 1u; }
};

// A symbol as rows and columns of bits: Rows[Y] bit X and Columns[X] bit Y are module (X, Y).
struct BitSymbol {
  int Side = 0;
  std::vector<ModuleLine> Rows;
  std::vector<ModuleLine> Columns;
};

class SymbolLayout {
public:
  // The layout of a version 1..40, built on first use and kept for the life of the process.
  static const SymbolLayout& ForVersion(int Version);

  int Side() const { return FSide; }
  // The number of data modules, remainder modules included.
  int DataModuleCount() const { return static_cast<int>(FDataPositions.size()); }

  // The unmasked symbol: function patterns and version information, the codeword bits in
  // placement order, format modules light.
  void PlaceCodewords(const TByteArray& Codewords, BitSymbol& Symbol) const;
  // Unmasked into Masked with mask pattern 0..7 and the format information of the level.
  void ApplyMask(const BitSymbol& Unmasked, int MaskPattern, const TErrorCorrectionLevel& ECLevel,
                 BitSymbol& Masked) const;
  // Copies the symbol into a matrix of the same side.
  static void CopyToMatrix(const BitSymbol& Symbol, TByteMatrix& Matrix);

private:
  explicit SymbolLayout(int Version);

  struct Position {
    std::uint8_t X;
    std::uint8_t Y;
  };

  int FSide;
  std::vector<ModuleLine> FFunctionRows;
  std::vector<ModuleLine> FFunctionColumns;
  std::vector<Position> FDataPositions;
  std::array<std::vector<ModuleLine>, MaskPatternCount> FMaskRows;
  std::array<std::vector<ModuleLine>, MaskPatternCount> FMaskColumns;
  // Both places of format bit I (counted from the least significant).
  Position FFormatPositions[2][FormatInformationBitCount];
};

// The mask penalty of a symbol, the sum of the four rules, equal to reference::MaskPenalty of
// the same modules.
int MaskPenalty(const BitSymbol& Symbol);

// The 15-bit format information of a level and mask.
int FormatInformation(int LevelBits, int MaskPattern);

}  // namespace orvane::fast
