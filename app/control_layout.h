#pragma once
// Where a control stands when the window's client area has a given size: it keeps its
// distances to the edges it is anchored to, stretches between opposite anchors, keeps its
// relative place where it has neither, and the bottom-aligned bar spans the bottom edge.

#include "control_table.h"

namespace orvane {

struct ControlRect {
  int Left, Top, Width, Height;
  bool operator==(const ControlRect&) const = default;
};

// The client size and the result are pixels at Dpi: the design is scaled to it first, and the
// window's growth is added in those pixels, so a control anchored to an edge keeps its scaled
// distance to it exactly. At 96 dpi they are the control table's pixels.
ControlRect PlaceControl(const ControlDesign& Design, int ClientWidth, int ClientHeight, int Dpi = 96);

}  // namespace orvane
