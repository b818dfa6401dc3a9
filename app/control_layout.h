#pragma once
// Where a control stands when the window's client area has a given size: it keeps its
// distances to the edges it is anchored to, stretches between opposite anchors, keeps its
// relative place where it has neither, and the bottom-aligned bar spans the bottom edge.
// The window's height beyond its design is shared by the memo and the preview: the preview
// stays square, so that a larger window gives each module more whole pixels, and the controls
// between the two follow the memo's bottom. A window shorter than its design (a small screen at
// a large text size) takes the height from the preview first, then from the memo.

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

// The smallest side of the preview and height of the memo, in design pixels: the preview still
// shows a version 7 symbol at two pixels per module, the memo two lines, and the window fits a
// 1366 x 768 screen at 125 % under a taskbar of 60 pixels.
inline constexpr int SmallestPreviewSide = 120;
inline constexpr int SmallestMemoHeight = 46;

// The lowest client area, in pixels at Dpi, that leaves the preview and the memo their
// smallest sizes and every other control its designed height.
int LowestClientHeight(int Dpi);

}  // namespace orvane
