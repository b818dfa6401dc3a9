#pragma once
// The modules of a generated symbol as one flat grid, the form the block's geometries are
// computed from: both the rectangles of SOLIDs and the outline of the HATCH read it.

#include <cstdint>
#include <vector>

#include "qrcode/qr_code_generator.h"

namespace orvane::cad {

// Symbol.Rows() x Symbol.Columns() values, its quiet zone included: Grid[Row * Columns + Column]
// is 1 where the module is dark, else 0.
std::vector<std::uint8_t> DarkModuleGrid(const TQRCodeGenerator& Symbol);

}  // namespace orvane::cad
