#pragma once
// The fixed text of our DXF drawings, and the handles that must agree with it. Every drawing
// of ours holds the same tables and dictionaries; only the header's extents, the first view,
// the block and the reference follow the symbol, and the writer (dxf_file.cpp) puts them
// between these sections. Each section stands as it does in the file, one group code or value
// a line, ended by LF here (CR LF when written).

#include <string_view>

namespace orvane::cad::dxf {

// Release 2000 gives every object a handle (code 5, hexadecimal) and names its owner (code 330).
// A drawing of ours always holds the same objects, so their handles are fixed: the tables 1-9,
// the dictionaries A and B, the table records 10-1A, the blocks' BLOCK and ENDBLK 1B-1F and 22,
// the background SOLID 20, the HATCH 21, the INSERT 23 and the application ORVANE's APPID
// record 24; the next free handle is 25.
namespace handle {
constexpr std::string_view ModelSpace = "18", OurBlockRecord = "1A", OurBlock = "1F", Background = "20", Hatch = "21",
                           OurBlockEnd = "22", Insert = "23", OurApplication = "24", Seed = "25";
}  // namespace handle

// The tables every release 12 drawing of ours holds: the line type CONTINUOUS, the layer "0",
// the text style STANDARD and the applications ACAD and ORVANE (whose xdata keeps the text).
extern const std::string_view Release12Tables;

// The empty CLASSES section and the tables of a release 2000 drawing up to the view of the
// VPORT record, which follows the symbol.
extern const std::string_view Release2000Classes;

// The tables after that view (the rest of the VPORT record: snap and grid, looking down the Z
// axis onto the XY plane, no clipping, the usual view modes), up to the block record of our
// block, which the block's name ends: the line types BYBLOCK, BYLAYER and CONTINUOUS, the layer
// "0", the text style STANDARD, the empty VIEW and UCS tables, the applications ACAD and ORVANE, the
// dimension style STANDARD and the block records of model space and paper space.
extern const std::string_view Release2000Tables;

// The end of the tables and the blocks of model space and paper space, both empty as their
// entities stand in the ENTITIES section.
extern const std::string_view Release2000LayoutBlocks;

// The named objects dictionary with its one entry, the empty group dictionary, and the end.
extern const std::string_view Release2000Objects;

}  // namespace orvane::cad::dxf
