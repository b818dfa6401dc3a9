#pragma once
// Reads QR symbols back with zbar, in binary mode so the raw bytes come back as the symbol
// carries them.

#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {

// A module grid, Dark[Row][Column], quiet zone included or not.
using ModuleGrid = std::vector<std::vector<bool>>;

// Draws the grid with PixelsPerModule pixels a module and a light border of Border modules,
// and returns the bytes of every QR symbol zbar finds.
std::vector<std::string> DecodeGrid(const ModuleGrid& Grid, int PixelsPerModule = 3, int Border = 4);

// The text of the one symbol zbar finds, as UTF-8: zbar converts Kanji segments from Shift JIS
// and takes byte segments as UTF-8 where they are; nothing when it finds none or several.
std::optional<std::string> DecodeSingleText(const ModuleGrid& Grid, int PixelsPerModule = 3, int Border = 4);

// The bytes of every QR symbol zbar finds in a grey image, one byte per pixel, row by row.
std::vector<std::string> DecodeImage(int Width, int Height, const std::vector<unsigned char>& Grey);

// The bytes of the one symbol zbar finds, or nothing when it finds none or several.
std::optional<std::string> DecodeSingle(const ModuleGrid& Grid, int PixelsPerModule = 3, int Border = 4);

}  // namespace orvane::testing
