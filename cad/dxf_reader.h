#pragma once
// Reads an ASCII DXF drawing back into the little that listing and checking QR blocks needs:
// the blocks with their entities (SOLID corners, HATCH boundary paths, anything else as
// "other"), each entity's xdata, the references (INSERT) in model space, and the release and
// code page of the header. Release 12 (AC1009) and 2000 (AC1015) as Orvane writes them, and as
// other programs save them again: handles, subclass markers, owners, block records, groups
// in another order, other entities and tables.
//
// The file is untrusted: the reader never crashes or hangs, its time and memory grow linearly
// with the file, and whatever it refuses it refuses with a reason that names the line: a
// binary DXF, a DWG, a group code that is no number, a line of more than MaximumDxfLine
// bytes, a file that ends inside a group or a section. A file whose sections are all closed
// but that lacks the final EOF is read. Line ends may be LF or CR LF.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dxf_code_page.h"
#include "kept_code.h"

namespace orvane::cad {

// The longest line the reader takes, in bytes: far more than any DXF string (2,049).
constexpr std::size_t MaximumDxfLine = 65536;

struct DxfPoint {
  double X = 0, Y = 0;
  friend bool operator==(const DxfPoint&, const DxfPoint&) = default;
};

struct DxfSegment {
  DxfPoint From, To;
};

// One boundary path of a HATCH: a polyline's vertices (closed: the last joins the first) or
// the line edges of an edge path. Curved is true when the path has a bulge, an arc, an ellipse
// or a spline, which are not kept.
struct DxfHatchPath {
  bool Polyline = false;
  std::vector<DxfPoint> Vertices;
  std::vector<DxfSegment> Lines;
  bool Curved = false;
};

enum class DxfEntityType { Solid, Hatch, Other };

struct DxfEntity {
  DxfEntityType Type = DxfEntityType::Other;
  std::string Name;  // as in the file: "SOLID", "HATCH", "LWPOLYLINE", ...
  int Line = 0;      // the line of its 0 group
  // A SOLID's corners in the order of the codes 10, 11, 12 and 13.
  std::array<DxfPoint, 4> Corners{};
  // Not drawn flat in the XY plane: an extrusion other than (0, 0, 1), a thickness, or a
  // corner's or the elevation's Z other than 0.
  bool OffPlane = false;
  // A HATCH's paths, and whether it is a solid fill.
  std::vector<DxfHatchPath> Paths;
  bool SolidFill = false;
  // The xdata in the file's order, each application's groups after its 1001; strings as UTF-8
  // (the code page converted, the \U+XXXX escapes left for the kept-code reader).
  std::vector<XDataGroup> XData;
};

struct DxfBlock {
  std::u16string Name;
  int Line = 0;
  DxfPoint Base;
  std::vector<DxfEntity> Entities;
};

struct DxfInsert {
  std::u16string BlockName;
  int Line = 0;
  DxfPoint At;
  double ScaleX = 1, ScaleY = 1, Rotation = 0;
};

struct DxfDrawing {
  std::string Release;       // $ACADVER, e.g. "AC1009"; empty when the header has none
  std::string CodePageName;  // $DWGCODEPAGE, e.g. "ANSI_1252"; empty when the header has none
  DxfCodePage CodePage = DxfCodePage::Windows1252;
  std::vector<DxfBlock> Blocks;  // in the file's order, model and paper space included
  std::vector<DxfInsert> Inserts;
};

struct DxfReading {
  std::optional<DxfDrawing> Drawing;
  std::string Reason;  // "line 12: ...", empty when the drawing was read
  int Line = 0;        // the line the reason names
};

// The drawing of the bytes of a DXF file, or the reason it was refused and its line.
DxfReading ReadDxf(std::string_view Bytes);

// The block of that name (names compared without regard to ASCII case, as CADs do); null when
// there is none.
const DxfBlock* FindBlock(const DxfDrawing& Drawing, std::u16string_view Name);

}  // namespace orvane::cad
