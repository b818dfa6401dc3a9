#pragma once
// What orvane-qr --list and --check print about the codes of a DXF drawing: the blocks that
// carry a kept code (kept_code.h). A block with the "ORVANE" application whose kept code
// cannot be read (malformed, or of a newer format) is a code without its text; a block
// without it is no code at all.

#include <string>

#include "cad/dxf_reader.h"

namespace orvane::tools {

// One line per code: name, references in model space, version, level, geometry and the
// text's first line, tab-separated, control characters and the backslash escaped (\t, \\,
// \xNN), the line break after the first line shown escaped and followed by "...".
std::string CodeListLines(const cad::DxfDrawing& Drawing);

// One JSON array, an object per code with every kept field and the whole text exactly; a code
// without its text has "error" in place of the kept fields.
std::string CodeListJson(const cad::DxfDrawing& Drawing);

struct CodeCheckReport {
  std::string Lines;  // one per code: name, then ok, differs (N modules), unreadable geometry or no text
  bool AllOk = true;
  int Codes = 0;
};

// Checks every code of the drawing against its kept text.
CodeCheckReport CheckCodes(const cad::DxfDrawing& Drawing);

}  // namespace orvane::tools
