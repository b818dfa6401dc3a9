#pragma once
// The outline of the dark region of a symbol: closed rectilinear loops along the edges between
// dark and light modules, the boundary of each dark area and of each hole in one. Filled by the
// even-odd rule the loops give back exactly the dark modules. A HATCH is drawn from them.
//
// The points are module corners in the block's units: x is the column, y minus the row, so the
// loops lie where the SOLIDs of the other geometries lie (base point at the top-left corner).
//
// Each loop is walked with the dark side on its left, so with y upwards the boundary of a dark
// area runs counter-clockwise and the boundary of a hole clockwise. A loop has a point only
// where it turns (it alternates horizontal and vertical edges, at least four) and passes each
// point once.
//
// Diagonal contacts: where two dark modules touch only at a corner, with the two light modules
// at that corner, the walk turns towards the dark module it follows, so dark modules that meet
// only at a corner are not joined there. If that brings a loop back to a corner it has already
// passed, the loop is cut there into two, so no loop touches itself; two different loops may
// share such a corner point, and nothing else.

#include <cstdint>
#include <vector>

#include "qrcode/qr_code_generator.h"

namespace orvane::cad {

struct OutlinePoint {
  int X = 0, Y = 0;
  friend bool operator==(const OutlinePoint&, const OutlinePoint&) = default;
};

struct OutlineLoop {
  // True for the boundary of a dark area (counter-clockwise), false for a hole's (clockwise).
  bool Outer = true;
  std::vector<OutlinePoint> Points;  // closed: the last point joins the first
  friend bool operator==(const OutlineLoop&, const OutlineLoop&) = default;
};

// The loops of a grid (Dark[Row * Columns + Column] not 0). The boundaries of dark areas come
// first, then the holes, each group in the order a scan in reading order first meets them; a
// loop starts at its first point in that order.
std::vector<OutlineLoop> DarkOutline(int Rows, int Columns, const std::vector<std::uint8_t>& Dark);
// The same for a generated symbol, its quiet zone included.
std::vector<OutlineLoop> DarkOutline(const TQRCodeGenerator& Symbol);

// The number of points of all loops together.
std::size_t OutlinePoints(const std::vector<OutlineLoop>& Loops);

}  // namespace orvane::cad
