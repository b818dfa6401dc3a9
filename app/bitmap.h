#pragma once
// TBitmap: a picture of 24-bit RGB pixels that the window logic paints and a frontend shows.

#include <cstdint>
#include <vector>

namespace orvane {

class TBitmap {
public:
  static constexpr std::uint32_t Black = 0x000000;
  static constexpr std::uint32_t White = 0xFFFFFF;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Resizes the picture; the new pixels are black.
  void SetSize(int Width, int Height);
  // Colour 0xRRGGBB; positions outside the picture are ignored.
  void SetPixel(int X, int Y, std::uint32_t Colour);
  std::uint32_t Pixel(int X, int Y) const { return FPixels[static_cast<std::size_t>(Y) * FWidth + X]; }
  // Row by row from the top, 0xRRGGBB each.
  const std::vector<std::uint32_t>& Pixels() const { return FPixels; }

  bool operator==(const TBitmap&) const = default;

private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<std::uint32_t> FPixels;
};

}  // namespace orvane
