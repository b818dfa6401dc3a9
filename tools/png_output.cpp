/*
 * Draws a QR symbol as a one-bit greyscale PNG held in memory. RenderPng checks its arguments, has
 * PixelRows pack the modules into rows of bits and then drives libpng, which hands the encoded
 * bytes to AppendToString, so they gather in a string instead of a file. The row buffers and that
 * string belong to RenderPng and must outlive the libpng calls, which work through plain pointers
 * to them.
 */
#include "png_output.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>
#include <vector>

namespace orvane::tools {

namespace {

void AppendToString(png_structp Png, png_bytep Data, png_size_t Length) {
  static_cast<std::string*>(png_get_io_ptr(Png))->append(reinterpret_cast<const char*>(Data), Length);
}

void NoFlush(png_structp) {}

// The rows, one bit per pixel, most significant bit first, 1 white, as PNG's one-bit grey
// has it.
std::vector<std::vector<png_byte>> PixelRows(const TQRCodeGenerator& Symbol, int PixelsPerModule) {
  const int Width = Symbol.Columns() * PixelsPerModule;
  std::vector<std::vector<png_byte>> Rows;
  Rows.reserve(static_cast<std::size_t>(Symbol.Rows()) * PixelsPerModule);
  for (int Row = 0; Row < Symbol.Rows(); ++Row) {
    // Rounds up to whole bytes: 29 pixels take (29 + 7) / 8 = 4 bytes, and the 3 spare bits stay
    // 0.
    std::vector<png_byte> Bits((Width + 7) / 8, 0);
    // At 4 pixels per module, X = 13 reads module 3 and sets bit 0x80 >> 5 = 0x04 of byte 1.
    for (int X = 0; X < Width; ++X)
      if (!Symbol.IsBlack(Row, X / PixelsPerModule)) Bits[X / 8] |= png_byte(0x80 >> (X % 8));
    for (int Copy = 0; Copy < PixelsPerModule; ++Copy) Rows.push_back(Bits);
  }
  return Rows;
}

}  // namespace

std::string RenderPng(const TQRCodeGenerator& Symbol, int PixelsPerModule) {
  if (PixelsPerModule < 1 || PixelsPerModule > MaximumPixelsPerModule)
    throw std::invalid_argument("pixels per module out of range");
  if (Symbol.Rows() == 0 || Symbol.Columns() == 0) throw std::invalid_argument("no symbol to draw");
  std::vector<std::vector<png_byte>> Rows = PixelRows(Symbol, PixelsPerModule);
  std::vector<png_bytep> RowPointers;
  // These pointers hold only while Rows is neither resized nor destroyed.
  for (std::vector<png_byte>& Row : Rows) RowPointers.push_back(Row.data());

  std::string Bytes;
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!Png) throw std::runtime_error("libpng cannot start");
  png_infop Info = png_create_info_struct(Png);
  // libpng reports its errors by a long jump back here; only libpng's own C frames lie between,
  // so the jump skips no destructor.
  if (!Info || setjmp(png_jmpbuf(Png))) {
    png_destroy_write_struct(&Png, Info ? &Info : nullptr);
    throw std::runtime_error("libpng cannot write the image");
  }
  png_set_write_fn(Png, &Bytes, AppendToString, NoFlush);
  png_set_IHDR(Png, Info, static_cast<png_uint_32>(Symbol.Columns() * PixelsPerModule),
               static_cast<png_uint_32>(Symbol.Rows() * PixelsPerModule), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(Png, 9);
  // The order is fixed: header chunks first, then the rows, then the closing chunk.
  png_write_info(Png, Info);
  png_write_image(Png, RowPointers.data());
  png_write_end(Png, nullptr);
  png_destroy_write_struct(&Png, &Info);
  return Bytes;
}

}  // namespace orvane::tools
