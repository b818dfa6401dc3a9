#pragma once
// The QR block as a DXF drawing. The drawing defines the block (layer "0", colour index 250 for
// the modules and 255 for the background SOLID, the colours of the block file) and holds one
// reference to it at the origin, scaled. With the SOLID geometries (modules, merged) it is a
// release 12 drawing (AC1009), the version every DXF reader takes. A HATCH needs release 2000,
// so with the hatch geometry it is a release 2000 drawing (AC1015): every object has a handle
// and names its owner, the blocks have their records, and the block holds one solid-fill HATCH
// whose boundary paths are the loops of the dark outline, filled by odd parity.
//
// Either release registers the application ORVANE in its APPID table and keeps the text on the
// block's first entity (the background SOLID when there is one, else the first module SOLID or
// the HATCH) as xdata after the entity's own groups (kept_code.h), so that the drawing can be
// listed and checked without this program's memory of it.

#include <optional>
#include <string>

#include "block_geometry.h"
#include "kept_code.h"
#include "qrcode/qr_code_generator.h"

namespace orvane::cad {

struct DxfOptions {
  std::u16string BlockName;
  double Scale = 1.0;
  // No background by default: on paper the paper is the light, and a plotted white SOLID
  // prints black in monochrome, which hides the symbol.
  BlockStyle Style{BlockGeometry::Modules, false};
  // The kept code on the block's first entity; without one, the symbol's own
  // (KeptCodeOf(Symbol, Style)). A sheet or a check passes its own, with a token or another text.
  std::optional<KeptCode> Kept = std::nullopt;
};

// The whole DXF file, ASCII with CR LF line ends. Options.BlockName must pass IsDxfBlockName
// (block_name.h: a release 12 name, which release 2000 takes as well). Raises what XDataGroups
// raises for a kept code that does not fit.
std::string DxfFileBytes(const TQRCodeGenerator& Symbol, const DxfOptions& Options);

}  // namespace orvane::cad
