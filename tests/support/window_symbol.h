#pragma once
// The symbol the window shows, for comparing with what a CAD received: the insertions must
// draw exactly the preview.

#include "app/memory_form_view.h"
#include "symbol_helpers.h"

namespace orvane::testing {

// The preview's picture as modules, one pixel each; empty when the preview shows none.
inline ModuleGrid WindowSymbol(const MemoryFormView& View) {
  if (!View.Image()) return {};
  const TBitmap& Picture = *View.Image();
  ModuleGrid Grid(Picture.Height(), std::vector<bool>(Picture.Width()));
  for (int Y = 0; Y < Picture.Height(); ++Y)
    for (int X = 0; X < Picture.Width(); ++X) Grid[Y][X] = Picture.Pixel(X, Y) == TBitmap::Black;
  return Grid;
}

}  // namespace orvane::testing
