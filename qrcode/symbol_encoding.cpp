#include "symbol_encoding.h"

#include <algorithm>

#include "encoder.h"
#include "errors.h"
#include "mode.h"
#include "qr_standard.h"
#include "segmentation.h"
#include "unicode/utf16.h"

namespace orvane {

namespace {

// Null when the text does not fit ForcedVersion (AnyVersion: any version).
std::unique_ptr<TQRCodeGenerator> Encode(const std::u16string& Text, TErrorCorrectionOrdinal Level, int Encoding,
                                         int ForcedVersion) {
  auto Symbol = std::make_unique<TQRCodeGenerator>();
  // One encoding for all inputs, and none where no input changes from the generator's
  // defaults (an empty text at level L has no modules, as a fresh generator has).
  const bool Changes = Encoding != Symbol->Encoding() || !Text.empty() || Level != Symbol->ErrorCorrectionOrdinal() ||
                       ForcedVersion != Symbol->ForcedVersion();
  Symbol->BeginUpdate();
  Symbol->SetEncoding(Encoding);
  Symbol->SetData(Text);
  Symbol->SetErrorCorrectionOrdinal(Level);
  Symbol->SetForcedVersion(ForcedVersion);
  try {
    Symbol->EndUpdate(Changes);
  } catch (const EQRMatrixTooLarge&) {
    return nullptr;
  }
  return Symbol;
}

// How far Text is over version 40 at Level, counted the way the encoder counts it, without
// building the symbol's bits.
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

EncodedSymbol EncodeSymbol(const std::u16string& Text, TErrorCorrectionOrdinal Level, int Encoding,
                           VersionChoice Choice) {
  const bool Exact = Choice.Exact && Choice.Version > AnyVersion;
  const int Lowest = Exact ? Choice.Version : std::clamp(Choice.Version, MinVersion, MaxVersion);
  EncodedSymbol Result;
  // The smallest version that holds the text first: a larger one holds it as well. Every
  // character takes a code unit at least, so a longer text is only measured, never copied.
  if (Text.size() <= static_cast<std::size_t>(MaxCharacters))
    Result.Symbol = Encode(Text, Level, Encoding, Exact ? Lowest : AnyVersion);
  if (!Result.Symbol) {
    Result.Overflow = Measure(Text, Level, Encoding);
    return Result;
  }
  Result.Version = Result.Symbol->Columns() > 0 ? Result.Symbol->Version() : Lowest;
  if (Result.Version < Lowest) {
    if (std::unique_ptr<TQRCodeGenerator> AtLowest = Encode(Text, Level, Encoding, Lowest)) {
      Result.Symbol = std::move(AtLowest);
      Result.Version = Lowest;
    }
  }
  return Result;
}

}  // namespace orvane
