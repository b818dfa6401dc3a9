#include "previewed_symbol.h"

#include <algorithm>
#include <string>

#include "platform/number_format.h"
#include "qrcode/encoder.h"
#include "qrcode/errors.h"
#include "qrcode/mode.h"
#include "qrcode/qr_standard.h"
#include "qrcode/segmentation.h"
#include "unicode/utf16.h"

namespace orvane {

namespace {

// Null when the text does not fit the version in force (0: any version).
std::unique_ptr<TQRCodeGenerator> Encode(const std::u16string& Text, TErrorCorrectionOrdinal Level, int Encoding,
                                         int ForcedVersion) {
  QRForcedVersion = ForcedVersion;
  auto Symbol = std::make_unique<TQRCodeGenerator>();
  // One encoding for the three inputs, and none where no input changes from the generator's
  // defaults (an empty text at level L has no modules, as a fresh generator has).
  const bool Changes = Encoding != Symbol->Encoding() || !Text.empty() || Level != Symbol->ErrorCorrectionOrdinal();
  Symbol->BeginUpdate();
  Symbol->SetEncoding(Encoding);
  Symbol->SetData(Text);
  Symbol->SetErrorCorrectionOrdinal(Level);
  try {
    Symbol->EndUpdate(Changes);
  } catch (const EQRMatrixTooLarge&) {
    return nullptr;
  }
  return Symbol;
}

int VersionOf(const TQRCodeGenerator& Symbol) {
  return (Symbol.Columns() - 2 * Symbol.QuietZone() - SymbolSide(0)) / (SymbolSide(1) - SymbolSide(0));
}

// The largest count of the mode whose data bits fit Bits.
long long CharactersInBits(TMode Mode, long long Bits) {
  switch (Mode) {
    case qmNumeric: return Bits / 10 * 3 + (Bits % 10 >= 7 ? 2 : Bits % 10 >= 4 ? 1 : 0);
    case qmAlphanumeric: return Bits / 11 * 2 + (Bits % 11 >= 6 ? 1 : 0);
    case qmKanji: return Bits / 13;
    default: return Bits / 8;
  }
}

SymbolOverflow Measure(const std::u16string& Text, TErrorCorrectionOrdinal Level, int Encoding) {
  const long long CapacityBits = 8LL * version_table::Blocks(MaxVersion, Level).DataCodewords();
  if (Encoding == EncodingSegmented) {
    const long long CodePoints =
        std::count_if(Text.begin(), Text.end(), [](char16_t C) { return !unicode::IsLowSurrogate(C); });
    // More characters than any symbol holds: the segments would only cost time to find.
    if (CodePoints > MaxCharacters) return {false, CodePoints, MaxCharacters};
    const int Largest = VersionGroup(MaxVersion);
    const long long Bits = SegmentBitCount(Text, BestSegments(Text, Largest), Largest);
    return {true, (Bits + 7) / 8, CapacityBits / 8};
  }
  TEncoder Encoder;
  int Options = Encoding;
  const TMode Mode = Encoder.SelectMode(Text, Options);
  const long long DataBits = Encoder.ContentBitCount(Text, Mode, Options);
  const long long Available = CapacityBits - ModeIndicatorBits - CharacterCountBits(Mode, MaxVersion);
  if (Mode == qmByte) return {true, DataBits / 8, Available / 8};
  const long long Characters = Mode == qmNumeric
                                   ? std::count_if(Text.begin(), Text.end(), [](char16_t C) { return C >= u'0' && C <= u'9'; })
                                   : std::count_if(Text.begin(), Text.end(),
                                                   [](char16_t C) { return TEncoder::AlphanumericValue(C) >= 0; });
  return {false, Characters, CharactersInBits(Mode, Available)};
}

}  // namespace

PreviewedSymbol EncodePreviewedSymbol(const std::u16string& Text, TErrorCorrectionOrdinal Level, int FloorVersion,
                                      int Encoding) {
  FloorVersion = std::clamp(FloorVersion, MinVersion, MaxVersion);
  PreviewedSymbol Result;
  // The smallest version that holds the text first: a larger one holds it as well. Every
  // character takes a code unit at least, so a longer text is only measured, never copied.
  if (Text.size() <= static_cast<std::size_t>(MaxCharacters)) Result.Symbol = Encode(Text, Level, Encoding, 0);
  if (!Result.Symbol) {
    Result.Overflow = Measure(Text, Level, Encoding);
    QRForcedVersion = 0;
    return Result;
  }
  Result.Version = Result.Symbol->Columns() > 0 ? VersionOf(*Result.Symbol) : FloorVersion;
  if (Result.Version < FloorVersion) {
    if (std::unique_ptr<TQRCodeGenerator> AtFloor = Encode(Text, Level, Encoding, FloorVersion)) {
      Result.Symbol = std::move(AtFloor);
      Result.Version = FloorVersion;
    }
  }
  QRForcedVersion = Result.Symbol->Columns() > 0 ? Result.Version : 0;
  return Result;
}

std::u16string OverflowMessage(const SymbolOverflow& Overflow, TErrorCorrectionOrdinal Level) {
  static const char16_t* const Levels[] = {u"L", u"M", u"Q", u"H"};
  const std::u16string Unit = Overflow.InBytes ? u" バイト" : u" 文字";
  return u"文字が多すぎて QR コードにできません。バージョン 40・誤り訂正レベル " + std::u16string(Levels[Level]) +
         u" に入るのは " + platform::IntegerText(Overflow.Capacity) + Unit + u"までで、この文字は " + platform::IntegerText(Overflow.Needed) + Unit +
         u"（" + platform::IntegerText(Overflow.Needed - Overflow.Capacity) + Unit + u"超過）です。";
}

}  // namespace orvane
