#pragma once
// A DXF drawing of today's writer with the kept code on its block's first entity, as the
// writers will put it there: the application ORVANE registered in the APPID table and the
// xdata groups after the entity's own groups.

#include <string>

#include "cad/dxf_file.h"
#include "cad/kept_code.h"

namespace orvane::testing {

// The drawing's bytes (DxfFileBytes, release 12 or 2000) with the kept code spliced in.
std::string WithKeptCode(std::string Drawing, const cad::KeptCode& Code);

// The kept code of a symbol made with the generator's inputs and the style.
cad::KeptCode KeptCodeOf(const TQRCodeGenerator& Symbol, const cad::BlockStyle& Style);

}  // namespace orvane::testing
