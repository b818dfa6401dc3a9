#pragma once
// The QR block as a DXF drawing. The drawing defines the block (layer "0", colour index 250 for
// the modules and 255 for the background SOLID, the colours of the block file) and holds one
// reference to it at the origin, scaled. With the SOLID geometries (modules, merged) it is a
// release 12 drawing (AC1009), the version every DXF reader takes. A HATCH needs release 2000,
// so with the hatch geometry it is a release 2000 drawing (AC1015): every object has a handle
// and names its owner, the blocks have their records, and the block holds one solid-fill HATCH
// whose boundary paths are the loops of the dark outline, filled by odd parity.

#include <optional>
#include <string>

#include "block_geometry.h"
#include "qrcode/qr_code_generator.h"

namespace orvane::cad {

struct DxfOptions {
  std::u16string BlockName;
  double Scale = 1.0;
  // No background by default: on paper the paper is the light, and a plotted white SOLID
  // prints black in monochrome, which hides the symbol.
  BlockStyle Style{BlockGeometry::Modules, false};
};

// Release 12 names its blocks with at most 31 of the characters A-Z, a-z, 0-9, $, - and _, and
// every reader takes such a name. The name keeps those characters and drops the others, cut to
// 31; nothing when no character is left.
std::optional<std::u16string> DxfBlockName(const std::u16string& Name);

// The block name derived from a text for a release 12 drawing: "QR_" and the text's characters
// that such a name may hold; when a character of the text was dropped or the name would pass 31,
// it ends in the text's hash within the 31 (WithTextHash).
std::u16string DeriveDxfBlockName(const std::u16string& Text);

// True when the name is a release 12 block name as it is.
bool IsDxfBlockName(const std::u16string& Name);

// The whole DXF file, ASCII with CR LF line ends. Options.BlockName must pass IsDxfBlockName
// (a release 12 name, which release 2000 takes as well).
std::string DxfFileBytes(const TQRCodeGenerator& Symbol, const DxfOptions& Options);

}  // namespace orvane::cad
