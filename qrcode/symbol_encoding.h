#pragma once
// One symbol for one text in one call: the text, the level, the encoding value and the versions
// allowed go in; the symbol comes out, or, for a text that no allowed version holds, how far it
// is over what the largest symbol holds. Everything the encoding needs is passed in, so that
// encodings on different threads never meet.

#include <memory>
#include <string>

#include "qr_code_generator.h"
#include "version.h"

namespace orvane {

// The versions a symbol may take.
struct VersionChoice {
  int Version = AnyVersion;
  bool Exact = false;

  // The smallest version from Version (clamped to 1..40) up that holds the text.
  static constexpr VersionChoice AtLeast(int Version) { return {Version, false}; }
  // Version itself and no other; AnyVersion lets the text choose, above 40 nothing holds it.
  static constexpr VersionChoice Exactly(int Version) { return {Version, true}; }
};

// How far a text is over what the largest symbol holds at a level.
struct SymbolOverflow {
  bool InBytes = true;     // the counts are bytes; else characters
  long long Needed = 0;    // what the text takes
  long long Capacity = 0;  // what version 40 holds at the level
};

struct EncodedSymbol {
  // The encoded symbol, quiet zone 4; null when no allowed version holds the text.
  std::unique_ptr<TQRCodeGenerator> Symbol;
  // The symbol's version; the lowest one allowed when nothing had to be encoded.
  int Version = 0;
  // Set when Symbol is null. Measured against version 40 whichever versions were allowed, so
  // for an exact version too small for the text Needed may lie within Capacity.
  SymbolOverflow Overflow;
};

// Encodes Text at Level with the encoding value Encoding (encoder.h) at the versions Choice
// allows. Like a fresh TQRCodeGenerator it encodes nothing for an empty text at level L with
// encoding 0 and no exact version: that symbol has no modules. A text longer than any symbol
// holds is measured, never copied. Raises only what the encoder raises for a bad encoding value.
EncodedSymbol EncodeSymbol(const std::u16string& Text, TErrorCorrectionOrdinal Level, int Encoding,
                           VersionChoice Choice);

}  // namespace orvane
