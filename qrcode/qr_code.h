#pragma once
// TQRCode: the result record of one encoding; owns its copy of the level and its matrix.

#include <memory>

#include "byte_matrix.h"
#include "mode.h"
#include "qr_standard.h"
#include "version.h"

namespace orvane {

class TQRCode {
public:
  TMode Mode() const { return FMode; }
  void SetMode(TMode Value) { FMode = Value; }
  // The level copy, or null before SetECLevel.
  const TErrorCorrectionLevel* ECLevel() const { return FECLevel.get(); }
  // Replaces the level copy with a copy of NewECLevel.
  void SetECLevel(const TErrorCorrectionLevel& NewECLevel);
  int Version() const { return FVersion; }
  void SetVersion(int Value) { FVersion = Value; }
  int MatrixWidth() const { return FMatrixWidth; }
  int MaskPattern() const { return FMaskPattern; }
  void SetMaskPattern(int Value) { FMaskPattern = Value; }
  int NumTotalBytes() const { return FNumTotalBytes; }
  int NumDataBytes() const { return FNumDataBytes; }
  int NumECBytes() const { return FNumECBytes; }
  int NumRSBlocks() const { return FNumRSBlocks; }
  // The matrix, or null before SetMatrix.
  const TByteMatrix* Matrix() const { return FMatrix.get(); }
  // Takes ownership of NewMatrix, freeing the one held.
  void SetMatrix(std::unique_ptr<TByteMatrix> NewMatrix) { FMatrix = std::move(NewMatrix); }
  bool QRCodeError() const { return FQRCodeError; }

  void SetAll(int VersionNum, int NumBytes, int NumDataBytes, int NumRSBlocks, int NumECBytes, int MatrixWidth);
  // The matrix value at (X, Y); a value other than 0 and 1 sets QRCodeError. Without a matrix
  // it sets QRCodeError and returns -1, the empty cell.
  int At(int X, int Y);
  static bool IsValidMaskPattern(int MaskPattern) { return MaskPattern >= 0 && MaskPattern < MaskPatternCount; }
  // True only when every field is set and consistent; Encode leaves the byte counts unset.
  bool IsValid() const;

private:
  TMode FMode = qmTerminator;
  std::unique_ptr<TErrorCorrectionLevel> FECLevel;
  int FVersion = -1;
  int FMatrixWidth = -1;
  int FMaskPattern = -1;
  int FNumTotalBytes = -1;
  int FNumDataBytes = -1;
  int FNumECBytes = -1;
  int FNumRSBlocks = -1;
  std::unique_ptr<TByteMatrix> FMatrix;
  bool FQRCodeError = false;
};

}  // namespace orvane
