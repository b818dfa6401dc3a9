#include "symbol_reader.h"

#include <zbar.h>

#include <memory>

namespace orvane::testing {

namespace {

std::vector<unsigned char> Draw(const ModuleGrid& Grid, int PixelsPerModule, int Border, int& Side) {
  const int Modules = static_cast<int>(Grid.size());
  Side = (Modules + 2 * Border) * PixelsPerModule;
  std::vector<unsigned char> Pixels(static_cast<std::size_t>(Side) * Side, 255);
  for (int Row = 0; Row < Modules; ++Row)
    for (int Column = 0; Column < static_cast<int>(Grid[Row].size()); ++Column) {
      if (!Grid[Row][Column]) continue;
      for (int DY = 0; DY < PixelsPerModule; ++DY)
        for (int DX = 0; DX < PixelsPerModule; ++DX) {
          const int Y = (Row + Border) * PixelsPerModule + DY;
          const int X = (Column + Border) * PixelsPerModule + DX;
          Pixels[static_cast<std::size_t>(Y) * Side + X] = 0;
        }
    }
  return Pixels;
}

std::vector<std::string> Scan(int Width, int Height, const std::vector<unsigned char>& Grey, bool Binary) {
  using namespace zbar;
  std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> Scanner(
      zbar_image_scanner_create(), zbar_image_scanner_destroy);
  zbar_image_scanner_set_config(Scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(Scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  zbar_image_scanner_set_config(Scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, Binary ? 1 : 0);

  std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> Image(zbar_image_create(), zbar_image_destroy);
  zbar_image_set_format(Image.get(), zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(Image.get(), Width, Height);
  zbar_image_set_data(Image.get(), Grey.data(), Grey.size(), nullptr);

  std::vector<std::string> Found;
  if (zbar_scan_image(Scanner.get(), Image.get()) > 0)
    for (const zbar_symbol_t* Symbol = zbar_image_first_symbol(Image.get()); Symbol != nullptr;
         Symbol = zbar_symbol_next(Symbol))
      if (zbar_symbol_get_type(Symbol) == ZBAR_QRCODE)
        Found.emplace_back(zbar_symbol_get_data(Symbol), zbar_symbol_get_data_length(Symbol));
  return Found;
}

}  // namespace

std::vector<std::string> DecodeGrid(const ModuleGrid& Grid, int PixelsPerModule, int Border) {
  int Side = 0;
  const std::vector<unsigned char> Pixels = Draw(Grid, PixelsPerModule, Border, Side);
  return Scan(Side, Side, Pixels, true);
}

std::vector<std::string> DecodeImage(int Width, int Height, const std::vector<unsigned char>& Grey) {
  return Scan(Width, Height, Grey, true);
}

std::optional<std::string> DecodeSingleText(const ModuleGrid& Grid, int PixelsPerModule, int Border) {
  int Side = 0;
  const std::vector<unsigned char> Pixels = Draw(Grid, PixelsPerModule, Border, Side);
  std::vector<std::string> Found = Scan(Side, Side, Pixels, false);
  if (Found.size() != 1) return std::nullopt;
  return Found.front();
}

std::optional<std::string> DecodeSingle(const ModuleGrid& Grid, int PixelsPerModule, int Border) {
  std::vector<std::string> Found = DecodeGrid(Grid, PixelsPerModule, Border);
  if (Found.size() != 1) return std::nullopt;
  return Found.front();
}

}  // namespace orvane::testing
