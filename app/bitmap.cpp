#include "bitmap.h"

#include <algorithm>

namespace orvane {

void TBitmap::SetSize(int Width, int Height) {
  FWidth = std::max(Width, 0);
  FHeight = std::max(Height, 0);
  FPixels.assign(static_cast<std::size_t>(FWidth) * FHeight, Black);
}

void TBitmap::SetPixel(int X, int Y, std::uint32_t Colour) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  FPixels[static_cast<std::size_t>(Y) * FWidth + X] = Colour & 0xFFFFFF;
}

}  // namespace orvane
