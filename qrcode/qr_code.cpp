/*
 * Stores the outcome of one encoding without checking it on the way in; IsValid later tests the
 * fields together and against the matrix.
 */
#include "qr_code.h"

namespace orvane {

void TQRCode::SetECLevel(const TErrorCorrectionLevel& NewECLevel) {
  FECLevel = std::make_unique<TErrorCorrectionLevel>();
  FECLevel->Assign(NewECLevel);
}

void TQRCode::SetAll(int VersionNum, int NumBytes, int NumDataBytes, int NumRSBlocks, int NumECBytes,
                     int MatrixWidth) {
  FVersion = VersionNum;
  FNumTotalBytes = NumBytes;
  FNumDataBytes = NumDataBytes;
  FNumRSBlocks = NumRSBlocks;
  FNumECBytes = NumECBytes;
  FMatrixWidth = MatrixWidth;
}

int TQRCode::At(int X, int Y) {
  if (!FMatrix) {
    FQRCodeError = true;
    return -1;
  }
  const int Value = FMatrix->Get(X, Y);
  // Nothing in the class clears the flag, so one odd value marks the record for good.
  if (Value != 0 && Value != 1) FQRCodeError = true;
  return Value;
}

bool TQRCode::IsValid() const {
  // FMatrix is tested for null before its sides are read; 19 data and 7 error-correction bytes
  // need a total of 26.
  return FECLevel != nullptr && FVersion != -1 && FMatrixWidth != -1 && FMaskPattern != -1 &&
         FNumTotalBytes != -1 && FNumDataBytes != -1 && FNumECBytes != -1 && FNumRSBlocks != -1 &&
         IsValidMaskPattern(FMaskPattern) && FNumDataBytes + FNumECBytes == FNumTotalBytes &&
         FMatrix != nullptr && FMatrixWidth == FMatrix->Width() && FMatrixWidth == FMatrix->Height();
}

}  // namespace orvane
