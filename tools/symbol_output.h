#pragma once
// The outputs of orvane-qr: a symbol (its quiet zone included) as 0/1 text, as half-block
// characters for a terminal, or as an SVG document.

#include <string>

#include "qrcode/qr_code_generator.h"

namespace orvane::tools {

// One line per module row, '1' dark and '0' light, LF after every row.
std::string RenderText(const TQRCodeGenerator& Symbol);
// Two module rows per line with the half blocks U+2580, U+2584 and U+2588. Light modules are
// the lit part of a character, so the symbol reads right on a terminal with light text on a
// dark background; past the last row counts as dark.
std::string RenderUtf8(const TQRCodeGenerator& Symbol);
// An SVG document, 1 unit per module: a light background and one path of the dark modules.
std::string RenderSvg(const TQRCodeGenerator& Symbol);

}  // namespace orvane::tools
