#pragma once
// Which entities make up the QR block: one SOLID per dark module, the dark modules merged into
// rectangles of SOLIDs, or one HATCH whose loops trace the dark region (dark_outline.h). Each
// way the dark entities cover exactly the dark modules and nothing else, and the white
// background SOLID under them is optional.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "block_file.h"
#include "qrcode/qr_code_generator.h"

namespace orvane::cad {

enum class BlockGeometry { Modules, Merged, Hatch };

// How the block is drawn. The default is the block as it has always been.
struct BlockStyle {
  BlockGeometry Geometry = BlockGeometry::Modules;
  bool Background = true;
};

// "modules", "merged" or "hatch", without regard to case and blanks around it; nothing for any
// other.
std::optional<BlockGeometry> ParseBlockGeometry(std::u16string_view Text);

// A rectangle of dark modules: the row and column of its top-left module and its size.
struct ModuleRectangle {
  int Row = 0, Column = 0;
  int Rows = 1, Columns = 1;
  friend bool operator==(const ModuleRectangle&, const ModuleRectangle&) = default;
};

// The SOLID over a rectangle of modules, corners in the order of ModuleSolid.
SolidCorners RectangleSolid(const ModuleRectangle& Rectangle);

// The dark modules of a grid (Dark[Row * Columns + Column] not 0) as rectangles, ordered by
// their left column and, within a column, from top to bottom; with Modules one 1 x 1
// rectangle per dark module, which is the order the block file has always had (and so for
// Hatch, which is not drawn from rectangles). Merged joins
// each row's run of dark modules with the runs below it that span the same columns, taking
// the modules in reading order; no two rectangles overlap.
std::vector<ModuleRectangle> DarkRectangles(int Rows, int Columns, const std::vector<std::uint8_t>& Dark,
                                            BlockGeometry Geometry);
// The same for a generated symbol, its quiet zone included.
std::vector<ModuleRectangle> DarkRectangles(const TQRCodeGenerator& Symbol, BlockGeometry Geometry);

}  // namespace orvane::cad
