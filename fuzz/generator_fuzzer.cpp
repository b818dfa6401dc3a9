// The encoder through its front object, under any text, level, version, encoding value and
// quiet zone: it either gives a whole symbol or raises EQRMatrixTooLarge, or std::out_of_range
// for a negative encoding value. Anything else is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "fault.h"
#include "qrcode/errors.h"
#include "qrcode/qr_code_generator.h"

namespace {

// Reads the settings from the front of the input; the rest is the text, two bytes a unit.
class Input {
public:
  Input(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}
  template <typename T>
  T Take() {
    T Value{};
    const std::size_t Count = std::min(sizeof(T), FSize - FAt);
    std::memcpy(&Value, FData + FAt, Count);
    FAt += Count;
    return Value;
  }
  std::u16string Rest() {
    std::u16string Text((FSize - FAt) / 2, u'\0');
    std::memcpy(Text.data(), FData + FAt, Text.size() * 2);
    return Text;
  }

private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FAt = 0;
};

// The three finder patterns of a symbol of the given side, read through IsBlack.
bool HasFinderPatterns(const orvane::TQRCodeGenerator& G, int Side) {
  const int Q = G.QuietZone();
  const int Corners[3][2] = {{0, 0}, {0, Side - 7}, {Side - 7, 0}};
  for (const auto& Corner : Corners)
    for (int Y = 0; Y < 7; ++Y)
      for (int X = 0; X < 7; ++X) {
        const bool Ring = X == 0 || Y == 0 || X == 6 || Y == 6;
        const bool Core = X >= 2 && X <= 4 && Y >= 2 && Y <= 4;
        if (G.IsBlack(Q + Corner[0] + Y, Q + Corner[1] + X) != (Ring || Core)) return false;
      }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace orvane;
  Input In(Data, Size);
  const auto Level = static_cast<TErrorCorrectionOrdinal>(In.Take<std::uint8_t>() % 6);
  const int Forced = In.Take<std::int8_t>() % 48;
  const auto EncodingByte = In.Take<std::int8_t>();
  // Mostly the values in use, sometimes any 32-bit value.
  const int Encoding = EncodingByte >= -4 && EncodingByte <= 10 ? EncodingByte : In.Take<std::int32_t>();
  const int QuietZone = In.Take<std::int8_t>() * 2;
  const std::u16string Text = In.Rest();

  TQRCodeGenerator G;
  bool Failed = false;
  try {
    G.BeginUpdate();
    G.SetForcedVersion(Forced);
    G.SetData(Text);
    G.SetErrorCorrectionOrdinal(Level);
    G.SetEncoding(Encoding);
    G.SetQuietZone(QuietZone);
    G.EndUpdate(true);
  } catch (const EQRMatrixTooLarge&) {
    Failed = true;
  } catch (const std::out_of_range&) {
    if (Encoding >= 0) Fault("index error for an encoding value of 0 or more");
    Failed = true;
  }

  if (Failed) {
    if (G.Rows() != 0 || !G.FilteredData().empty()) Fault("a failed first encoding left a symbol");
    return 0;
  }
  const int Quiet = QuietZone >= 0 && QuietZone <= 100 ? QuietZone : 4;
  const int Side = G.Rows() - 2 * Quiet;
  if (G.QuietZone() != Quiet || G.Columns() != G.Rows()) Fault("quiet zone or shape");
  if (Side < 21 || Side > 177 || (Side - 17) % 4 != 0) Fault("the side is no version's");
  if (Forced > 0 && Side != 17 + 4 * Forced) Fault("not the forced version");
  if (G.Version() != (Side - 17) / 4) Fault("the version is not the side's");
  if (!HasFinderPatterns(G, Side)) Fault("finder patterns");
  if (G.FilteredData().size() > Text.size()) Fault("the filtered text is longer than the text");
  if (Encoding == 0 && G.FilteredData() != Text) Fault("automatic encoding dropped characters");
  for (int Far : {INT32_MIN, -1, G.Rows(), INT32_MAX})
    if (G.IsBlack(Far, Quiet) || G.IsBlack(Quiet, Far)) Fault("dark outside the symbol");
  return 0;
}
