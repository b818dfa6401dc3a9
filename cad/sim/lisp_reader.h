#pragma once
// A strict reader for the AutoLISP block files the program writes: comment lines, one setq of
// numbers, and entmake of (list (cons code value) ...) for BLOCK, SOLID, HATCH and ENDBLK.
// Anything else is a load error at its line and column, so a malformed file cannot pass for a
// good one. So is an entmake that the CAD answers with nil: a BLOCK whose name the CAD refuses,
// a SOLID whose corners are not in Z order, a HATCH whose groups are missing, out of order or
// disagree with their counts, or whose boundary is open.

#include <optional>
#include <string>

#include "sim_drawing.h"

namespace orvane::cad::sim {

struct LoadError {
  int Line;
  int Column;
  std::string Message;
};

// Carries out the file: each BLOCK ... ENDBLK defines its block anew. The drawing changes only
// when the whole file loads.
std::optional<LoadError> LoadLispText(const std::u16string& Text, Drawing& Target);

}  // namespace orvane::cad::sim
