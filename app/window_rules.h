#pragma once
// The rules every view of the main window follows, written once: completing typed list text,
// labels fitting their text, the font size for a character height, the tab order, the
// minimum size and the dark colours. Plain functions; the Qt, the Win32 and the in-memory
// views call them.

#include <string>
#include <vector>

#include "control_layout.h"
#include "control_table.h"

namespace orvane {

// The design's sizes are pixels at this resolution.
constexpr int DesignDpi = 96;
// The em square of a font is this share of its character cell, the height the control table
// gives; the label widths of the table were measured with fonts of that size.
constexpr double EmPerCellHeight = 0.8;

// Pixels at Dpi for design pixels, rounded to the nearest.
int ScaleToDpi(int DesignPixels, int Dpi);
// The em size in pixels of a font whose character cell is CellHeight design pixels.
int FontEmPixels(int CellHeight, int Dpi);
// The same size in typographic points, which do not depend on the resolution.
double FontPointSize(int CellHeight);

// The first item that begins with Typed, letters compared without regard to case (A-Z only);
// -1 when Typed is empty or begins no item.
int CompletedItem(const std::vector<std::u16string>& Items, const std::u16string& Typed);

// A label's place as wide as its text, TextWidth: it keeps the edge it follows and grows or
// shrinks away from it (leftwards when anchored to the right only), so a long text never runs
// into the control beside it. An empty label keeps its place, and so does a label anchored to
// both sides: the window gives it its width.
ControlRect FitLabelToText(const ControlDesign& Design, ControlRect Place, int TextWidth);

// The controls that take the focus, in tab order: visible memo, lists, text boxes, buttons,
// check boxes.
const std::vector<Control>& TabChain();
// The control that Tab (or Shift+Tab when Backward) moves the focus to from From; from a
// control outside the chain it is the first (or last) of the chain.
Control NextInTabOrder(Control From, bool Backward);

// The smallest client area the window can be resized to: its designed width, and the height
// that leaves the preview and the memo their smallest sizes.
struct ClientSize {
  int Width, Height;
  bool operator==(const ClientSize&) const = default;
};
ClientSize MinimumClientSize(int Dpi);

// The window's colours, 0xRRGGBB, the same in every view.
struct WindowPalette {
  unsigned Window;        // the window and the labels' background
  unsigned Field;         // memo, text boxes, list fields and drop-downs
  unsigned Button;        // push buttons and the scroll bars' thumbs
  unsigned ButtonPressed; // a push button held down
  unsigned Border;        // frames of fields and buttons, scroll bar tracks
  unsigned Text;          // every caption and text
  unsigned DisabledText;
  unsigned Accent;        // selection, focus and progress
  unsigned HighlightedText;
};
const WindowPalette& DarkPalette();

// The contrast ratio of two colours (1 to 21), as the accessibility guidelines define it.
double ContrastRatio(unsigned ColourA, unsigned ColourB);

}  // namespace orvane
