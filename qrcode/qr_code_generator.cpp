/*
 * Turns each accepted change of an input into a fresh encoding. The setters store the value and
 * call Update, which returns at once while the lock count is above zero. Otherwise it runs the
 * before notification, encodes, copies the modules into FElements and runs the after notification.
 * If the encoder throws, the changed input stays stored, while version, modules and dimensions
 * keep their former values.
 */
#include "qr_code_generator.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace orvane {

namespace {

[[noreturn]] void RaiseListIndexError(int Index) {
  throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

}  // namespace

void TQRCodeGenerator::SetData(const std::u16string& Value) {
  if (Value == FData) return;
  FData = Value;
  Update();
}

void TQRCodeGenerator::SetData(std::u16string&& Value) {
  if (Value == FData) return;
  FData = std::move(Value);
  Update();
}

void TQRCodeGenerator::SetEncoding(int Value) {
  if (Value == FEncoding) return;
  FEncoding = Value;
  Update();
}

void TQRCodeGenerator::SetErrorCorrectionOrdinal(TErrorCorrectionOrdinal Value) {
  if (!IsErrorCorrectionOrdinal(Value) || Value == FErrorCorrectionOrdinal) return;
  FErrorCorrectionOrdinal = Value;
  Update();
}

void TQRCodeGenerator::SetForcedVersion(int Value) {
  if (Value == FForcedVersion) return;
  FForcedVersion = Value;
  Update();
}

void TQRCodeGenerator::SetQuietZone(int Value) {
  if (Value == FQuietZone || Value < 0 || Value > 100) return;
  FQuietZone = Value;
  Update();
}

void TQRCodeGenerator::RegisterEncoder(int NewEncoding, TEncoderClass NewEncoder) {
  if (NewEncoding < 0) RaiseListIndexError(NewEncoding);
  if (NewEncoding < static_cast<int>(FEncoders.size())) {
    FEncoders[NewEncoding] = std::move(NewEncoder);
    return;
  }
  // Pads the gap with empty entries so that the new one lands on its own index: with one entry and
  // number 3, entries 1 and 2 stay empty.
  FEncoders.resize(NewEncoding);
  FEncoders.push_back(std::move(NewEncoder));
}

void TQRCodeGenerator::EndUpdate(bool DoUpdate) {
  // Stops at zero, because a negative count would let the next BeginUpdate pass without locking.
  if (FUpdateLockCount > 0) --FUpdateLockCount;
  if (DoUpdate && FUpdateLockCount == 0) Update();
}

std::unique_ptr<TEncoder> TQRCodeGenerator::MakeEncoder() const {
  if (FEncoding < 0) RaiseListIndexError(FEncoding);
  if (FEncoding < static_cast<int>(FEncoders.size()) && FEncoders[FEncoding]) return FEncoders[FEncoding]();
  return std::make_unique<TEncoder>();
}

void TQRCodeGenerator::RunNotification(TNotifyEvent Notification) {
  // Writes made by the notification are stored but start no encoding of their own; the lock
  // is released even when the notification raises.
  struct LockGuard {
    TQRCodeGenerator& Generator;
    explicit LockGuard(TQRCodeGenerator& G) : Generator(G) { Generator.BeginUpdate(); }
    ~LockGuard() { Generator.EndUpdate(false); }
  } Guard(*this);
  Notification(this);
}

void TQRCodeGenerator::Update() {
  if (FUpdateLockCount > 0) return;
  if (FBeforeUpdate) RunNotification(FBeforeUpdate);

  // The inputs are read only after the before notification, so values it stores take part in this
  // encoding.
  TErrorCorrectionLevel Level;
  Level.SetOrdinal(FErrorCorrectionOrdinal);
  const std::unique_ptr<TEncoder> Encoder = MakeEncoder();
  Encoder->SetForcedVersion(FForcedVersion);
  TQRCode QRCode;
  // Cleared beforehand so that a throw from Encode does not leave the previous text behind.
  FFilteredData.clear();
  FFilteredData = Encoder->Encode(FData, FEncoding, Level, QRCode);

  if (const TByteMatrix* Matrix = QRCode.Matrix()) {
    const int Side = Matrix->Height();
    FVersion = QRCode.Version();
    FElementsSide = Side;
    FElements.assign(static_cast<std::size_t>(Side) * Side, 0);
    const T2DByteArray& Cells = Matrix->GetArray();
    // Cells beyond a narrower matrix keep the 0 from assign.
    const int Width = std::min(Side, Matrix->Width());
    for (int Y = 0; Y < Side; ++Y) {
      const std::uint8_t* Row = Cells[Y].data();
      std::uint8_t* Elements = &FElements[static_cast<std::size_t>(Y) * Side];
      for (int X = 0; X < Width; ++X) Elements[X] = Row[X] == 1;
    }
  }

  // Side 21 with quiet zone 4 gives 29.
  FRows = FElementsSide + 2 * FQuietZone;
  FColumns = FElementsSide + 2 * FQuietZone;
  if (FAfterUpdate) RunNotification(FAfterUpdate);
}

}  // namespace orvane
