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

// At 96 dpi: the client size and the result are in the control table's pixels.
ControlRect PlaceControl(const ControlDesign& Design, int ClientWidth, int ClientHeight);

}  // namespace orvane
