#pragma once
// Reference path: the matrix builder as the design describes it, module by module. The fast
// path (fast/symbol_layout.h) reads its function patterns and data order off this builder once
// per version, and is tested against it for every version, level and mask.
// TMatrixUtil: builds the module matrix of a symbol from its final codeword bits: function
// patterns, format and version information, and the masked data modules.

#include "qrcode/bit_array.h"
#include "qrcode/byte_matrix.h"
#include "qrcode/qr_standard.h"
#include "qrcode/version.h"

namespace orvane {

namespace fast {
class SymbolLayout;
}

class TMatrixUtil {
public:
  // Overwrites every cell of Matrix (side 17 + 4 x Version) with the finished symbol.
  // Version 1..40, MaskPattern 0..7.
  void BuildMatrix(const TBitArray& DataBits, const TErrorCorrectionLevel& ECLevel, int Version,
                   int MaskPattern, TByteMatrix& Matrix);
  // True once a step of a build failed (a pattern over a taken cell, a light dark-module cell,
  // data bits that do not fill the data region exactly).
  bool MatrixUtilError() const { return FMatrixUtilError; }

  // True when data-mask pattern MaskPattern inverts the module at column X, row Y.
  static bool MaskInverts(int MaskPattern, int X, int Y);
  // The remainder of Value (shifted left by the degree of Poly) divided by Poly over GF(2).
  static int BchRemainder(int Value, int Poly);
  // The 15 format bits of a level and mask, most significant first.
  TBitArray FormatInformationBits(const TErrorCorrectionLevel& ECLevel, int MaskPattern);
  // The 18 version information bits, most significant first.
  TBitArray VersionInformationBits(int Version);

private:
  friend class fast::SymbolLayout;

  void PlaceFunctionPatterns(int Version, TByteMatrix& Matrix);
  void PlaceFinderPatterns(TByteMatrix& Matrix);
  void PlaceDarkModule(TByteMatrix& Matrix);
  void PlaceAlignmentPatterns(int Version, TByteMatrix& Matrix);
  void PlaceTimingPatterns(TByteMatrix& Matrix);
  void PlaceFormatInformation(const TErrorCorrectionLevel& ECLevel, int MaskPattern, TByteMatrix& Matrix);
  void PlaceVersionInformation(int Version, TByteMatrix& Matrix);
  void PlaceDataBits(const TBitArray& DataBits, int MaskPattern, TByteMatrix& Matrix);

  template <int Rows, int Columns>
  void PlaceGuarded(const std::uint8_t (&Pattern)[Rows][Columns], int Left, int Top, TByteMatrix& Matrix);

  bool FMatrixUtilError = false;
};

// Where the first copy of format bit I (counted from the least significant) goes, as (X, Y).
extern const int FormatInformationPositions[FormatInformationBitCount][2];

}  // namespace orvane
