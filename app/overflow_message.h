#pragma once
// What the window says about a text that no version holds (EncodeSymbol's overflow).

#include <string>

#include "qrcode/symbol_encoding.h"
#include "qrcode/version.h"

namespace orvane {

// What the window says, in Japanese, about a text that no version holds at Level.
std::u16string OverflowMessage(const SymbolOverflow& Overflow, TErrorCorrectionOrdinal Level);

}  // namespace orvane
