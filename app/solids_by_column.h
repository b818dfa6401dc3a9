#pragma once
// The block's dark SOLIDs handed out column by column, the insertion's progress moved on at
// each column: both insertions build their block through it, so the bar means the same in each.

#include <functional>

#include "cad/block_geometry.h"
#include "insertion_progress.h"
#include "qrcode/qr_code_generator.h"

namespace orvane {

// Calls Add with the SOLID of each dark rectangle of the symbol in that geometry, column by
// column, Progress.ShowColumn before each column.
void ForEachDarkSolid(const TQRCodeGenerator& Symbol, cad::BlockGeometry Geometry, InsertionProgress& Progress,
                      const std::function<void(const cad::SolidCorners&)>& Add);

}  // namespace orvane
