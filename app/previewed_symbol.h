#pragma once
// The symbol the preview shows for a text, computed here once for the preview, the block file
// and the BricsCAD insertion alike: the smallest version from the user's version up that holds
// the text, at the user's level, in the window's encoding. A text that no version holds comes
// back measured against the largest symbol instead, so that the window can say by how much.

#include <memory>
#include <string>

#include "qrcode/qr_code_generator.h"
#include "qrcode/version.h"

namespace orvane {

// How far a text is over what the largest symbol holds at a level.
struct SymbolOverflow {
  bool InBytes = true;     // the counts are bytes; else characters
  long long Needed = 0;    // what the text takes
  long long Capacity = 0;  // what version 40 holds at the level
};

struct PreviewedSymbol {
  // The encoded symbol; null when no version holds the text.
  std::unique_ptr<TQRCodeGenerator> Symbol;
  // The symbol's version; the floor when nothing had to be encoded (an empty text at level L).
  int Version = 0;
  // Set when Symbol is null.
  SymbolOverflow Overflow;
};

// Encodes Text at Level with Encoding at the smallest version from FloorVersion (1..40) up that
// holds it, or measures how far it is over. Leaves QRForcedVersion at the symbol's version, 0
// when there is none. Raises only what the encoder raises for a bad encoding value.
PreviewedSymbol EncodePreviewedSymbol(const std::u16string& Text, TErrorCorrectionOrdinal Level, int FloorVersion,
                                      int Encoding);

// What the window says, in Japanese, about a text that no version holds at Level.
std::u16string OverflowMessage(const SymbolOverflow& Overflow, TErrorCorrectionOrdinal Level);

}  // namespace orvane
