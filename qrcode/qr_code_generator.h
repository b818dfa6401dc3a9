#pragma once
// TQRCodeGenerator: the encoder's front object. Holds the inputs of one symbol, encodes again
// whenever an input changes, and shows the symbol with its quiet zone as Rows x Columns
// modules read through IsBlack.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "encoder.h"
#include "version.h"

namespace orvane {

// Makes the encoder for one encoding number.
using TEncoderClass = std::function<std::unique_ptr<TEncoder>()>;

class TQRCodeGenerator {
public:
  using TNotifyEvent = std::function<void(TQRCodeGenerator* Sender)>;

  // Empty text, encoding 0, quiet zone 4, level L, any version, no modules; nothing is encoded yet.
  TQRCodeGenerator() = default;
  TQRCodeGenerator(const TQRCodeGenerator&) = delete;
  TQRCodeGenerator& operator=(const TQRCodeGenerator&) = delete;

  const std::u16string& Data() const { return FData; }
  // Stores the text and encodes when it differs. Raises EQRMatrixTooLarge when it does not fit.
  void SetData(const std::u16string& Value);
  // The same, taking over the caller's text instead of copying it.
  void SetData(std::u16string&& Value);
  int Encoding() const { return FEncoding; }
  // Stores the encoding number and encodes when it differs. A negative number makes the
  // encoding fail with std::out_of_range.
  void SetEncoding(int Value);
  TErrorCorrectionOrdinal ErrorCorrectionOrdinal() const { return FErrorCorrectionOrdinal; }
  // Stores the level and encodes when it differs; a value outside ecoL..ecoH is ignored.
  void SetErrorCorrectionOrdinal(TErrorCorrectionOrdinal Value);
  // The text as the encoder encoded it; empty after a failed encoding.
  const std::u16string& FilteredData() const { return FFilteredData; }
  int ForcedVersion() const { return FForcedVersion; }
  // Stores the version every symbol must take (AnyVersion: the smallest that holds the text)
  // and encodes when it differs. A number above 40 makes the encoding fail.
  void SetForcedVersion(int Value);
  // The version of the modules shown; 0 before the first successful encoding.
  int Version() const { return FVersion; }
  int QuietZone() const { return FQuietZone; }
  // Stores the width and encodes when it differs and lies in 0..100; other values are ignored.
  void SetQuietZone(int Value);
  int Rows() const { return FRows; }
  int Columns() const { return FColumns; }
  // True for a dark module; the quiet zone and every position outside the symbol are light.
  bool IsBlack(int Row, int Column) const { return GetIsBlack(Row, Column); }
  bool GetIsBlack(int Row, int Column) const {
    // Compared before subtracting, so that no position overflows.
    if (Row < FQuietZone || Column < FQuietZone) return false;
    const int R = Row - FQuietZone;
    const int C = Column - FQuietZone;
    if (R >= FRows - 2 * FQuietZone || C >= FColumns - 2 * FQuietZone) return false;
    // After a failed encoding that followed a change of the quiet zone, Rows and Columns still
    // carry the old zone; positions past the stored modules are light.
    if (R >= FElementsSide || C >= FElementsSide) return false;
    return FElements[static_cast<std::size_t>(R) * FElementsSide + C] != 0;
  }

  const TNotifyEvent& AfterUpdate() const { return FAfterUpdate; }
  void SetAfterUpdate(TNotifyEvent Value) { FAfterUpdate = std::move(Value); }
  const TNotifyEvent& BeforeUpdate() const { return FBeforeUpdate; }
  void SetBeforeUpdate(TNotifyEvent Value) { FBeforeUpdate = std::move(Value); }

  // Makes NewEncoder the encoder for encoding number NewEncoding; raises std::out_of_range for
  // a negative number. Does not encode.
  void RegisterEncoder(int NewEncoding, TEncoderClass NewEncoder);
  // The registry, entry n for encoding number n; empty entries fall back to TEncoder.
  const std::vector<TEncoderClass>& Encoders() const { return FEncoders; }

  void BeginUpdate() { ++FUpdateLockCount; }
  // Releases one level of the lock; encodes when DoUpdate is true and no lock is left.
  void EndUpdate(bool DoUpdate);
  // Encodes the current inputs unless the lock is held.
  void Update();

private:
  std::unique_ptr<TEncoder> MakeEncoder() const;
  // Runs a copy of the notification, so that it may replace or clear itself while it runs.
  void RunNotification(TNotifyEvent Notification);

  std::u16string FData;
  std::u16string FFilteredData;
  int FRows = 0;
  int FColumns = 0;
  int FEncoding = 0;
  int FQuietZone = QuietZoneModules;
  int FForcedVersion = AnyVersion;
  int FVersion = 0;
  // The modules without the quiet zone, FElementsSide x FElementsSide, row by row:
  // FElements[Y * FElementsSide + X] is 1 for a dark module at column X, row Y.
  std::vector<std::uint8_t> FElements;
  int FElementsSide = 0;
  std::vector<TEncoderClass> FEncoders;
  TErrorCorrectionOrdinal FErrorCorrectionOrdinal = ecoL;
  TNotifyEvent FAfterUpdate;
  TNotifyEvent FBeforeUpdate;
  int FUpdateLockCount = 0;
};

}  // namespace orvane
