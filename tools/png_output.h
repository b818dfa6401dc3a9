#pragma once
// The symbol as a PNG image for documents: one bit per pixel, black and white, the quiet zone
// included, each module a square of PixelsPerModule pixels.

#include <string>

#include "qrcode/qr_code_generator.h"

namespace orvane::tools {

constexpr int MaximumPixelsPerModule = 64;

// The PNG file's bytes; PixelsPerModule from 1 to MaximumPixelsPerModule. Raises
// std::runtime_error when libpng fails.
std::string RenderPng(const TQRCodeGenerator& Symbol, int PixelsPerModule);

}  // namespace orvane::tools
