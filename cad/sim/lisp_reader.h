#pragma once
// A strict reader for the AutoLISP block files the program writes: comment lines, one setq of
// numbers, regapp of an application name, and entmake of (list (cons code value) ...) for
// BLOCK, SOLID, HATCH and ENDBLK, the list of a SOLID or HATCH ended perhaps by the quoted
// extended data '(-3 ("APP" (code . value) ...)).
// Anything else is a load error at its line and column, so a malformed file cannot pass for a
// good one. So is an entmake that the CAD answers with nil: a BLOCK whose name the CAD refuses,
// a SOLID whose corners are not in Z order, a HATCH whose groups are missing, out of order or
// disagree with their counts, or whose boundary is open, and extended data the CAD refuses: a
// malformed -3 list or one Drawing::XDataRefusal refuses (an application not registered, a
// string over 255 bytes, more than 16 KB).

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
