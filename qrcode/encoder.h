#pragma once
// TEncoder: turns one text into one QR symbol in a TQRCode. The encoding values are
// 0 automatic, 1 numeric, 2 alphanumeric, 3 ISO-8859-1 bytes, 4 UTF-8 bytes, 5 UTF-8 bytes
// after a byte-order mark; any other value encodes an empty byte segment.

#include <string>
#include <vector>

#include "bit_array.h"
#include "byte_matrix.h"
#include "mode.h"
#include "qr_code.h"
#include "segmentation.h"
#include "version.h"

namespace orvane {

constexpr int EncodingAuto = 0;
constexpr int EncodingNumeric = 1;
constexpr int EncodingAlphanumeric = 2;
constexpr int EncodingLatin1 = 3;
constexpr int EncodingUtf8 = 4;
constexpr int EncodingUtf8Bom = 5;
// The shortest mix of numeric, alphanumeric, byte (UTF-8) and Kanji segments (segmentation.h).
constexpr int EncodingSegmented = 6;

class TEncoder {
public:
  TEncoder() = default;
  virtual ~TEncoder() = default;
  TEncoder(const TEncoder&) = delete;
  TEncoder& operator=(const TEncoder&) = delete;

  // Encodes Content into QRCode (which receives its own copy of ECLevel) and returns the
  // characters actually encoded. Raises EQRMatrixTooLarge when the text does not fit the
  // forced version, or any version when none is forced; QRCode is then left untouched.
  std::u16string Encode(const std::u16string& Content, int EncodeOptions, const TErrorCorrectionLevel& ECLevel,
                        TQRCode& QRCode);
  // True once an internal consistency check failed.
  bool EncoderError() const { return FEncoderError; }
  // The version every symbol of this encoder takes; AnyVersion (0 or below) lets the text
  // choose the smallest that holds it, a number above 40 holds nothing.
  int ForcedVersion() const { return FForcedVersion; }
  void SetForcedVersion(int Value) { FForcedVersion = Value; }

  // The mode for the text; with EncodeOptions 0 it may change EncodeOptions to 3 or 4.
  virtual TMode SelectMode(const std::u16string& Content, int& EncodeOptions);
  // The characters of Content that Mode can carry.
  virtual std::u16string FilterForMode(const std::u16string& Content, TMode Mode, int EncodeOptions);
  // Appends the data bits of an already filtered text.
  virtual void AppendContentBits(const std::u16string& Content, TMode Mode, TBitArray& Bits, int EncodeOptions);
  // The number of bits AppendContentBits appends for FilterForMode(Content, ...), counted
  // without building either, or -1 when that is not known before filtering. Encode turns away
  // a text too long for any symbol with it before it filters or appends anything. TEncoder
  // counts for its own filter only: for a derived encoder it answers -1, so that one is measured
  // after its own filter, unless it gives its own count here.
  virtual long long ContentBitCount(const std::u16string& Content, TMode Mode, int EncodeOptions);

  // Appends the segments' bits for the version: each piece's mode indicator, count and data.
  void AppendSegments(const std::u16string& Content, const std::vector<TSegment>& Segments, int VersionNumber,
                      TBitArray& Bits);

  // The alphanumeric value of a character, 0..44, or -1.
  static int AlphanumericValue(char16_t Character);

protected:
  void SetEncoderError() { FEncoderError = true; }

private:
  void AppendModeIndicator(TMode Mode, TBitArray& Bits);
  void AppendCharacterCount(int NumLetters, int VersionNumber, TMode Mode, TBitArray& Bits);
  void AppendNumericData(const std::u16string& Content, TBitArray& Bits);
  void AppendAlphanumericData(const std::u16string& Content, TBitArray& Bits);
  void AppendByteData(const std::u16string& Content, TBitArray& Bits, int EncodeOptions);
  void AppendTerminatorAndPadding(int NumDataBytes, TBitArray& Bits);
  void GetBlockSizes(int NumTotalBytes, int NumDataBytes, int NumRSBlocks, int BlockID, int& NumDataBytesInBlock,
                     int& NumECBytesInBlock);
  // The final codewords: data and error-correction codewords of the blocks, interleaved.
  TByteArray InterleaveBlocks(const TBitArray& Bits, int NumTotalBytes, int NumDataBytes, int NumRSBlocks);
  // The version number for header and data bits at the level: the smallest that holds them,
  // or the forced one. Raises EQRMatrixTooLarge when none does.
  int ChooseVersionFor(long long HeaderAndDataBits, TMode Mode, const TErrorCorrectionLevel& ECLevel);
  // Encoding value 6: the whole text in the segments with the fewest bits, at the smallest
  // version they fit (or the forced one). Raises EQRMatrixTooLarge when none does.
  std::u16string EncodeSegmented(const std::u16string& Content, const TErrorCorrectionLevel& ECLevel,
                                 TQRCode& QRCode);
  // Pads the header and data bits, adds the error correction, picks the mask and gives QRCode
  // the level, the mode, the version, the mask and the matrix.
  void FinishSymbol(TBitArray& HeaderAndDataBits, TMode Mode, int VersionNumber, const TErrorCorrectionLevel& ECLevel,
                    TQRCode& QRCode);

  bool FEncoderError = false;
  int FForcedVersion = AnyVersion;
};

}  // namespace orvane
