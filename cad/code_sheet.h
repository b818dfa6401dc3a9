#pragma once
// A sheet of codes: every code of a table (code_table.h) as a reference of its own block, in
// table order, left to right and top to bottom, Across to a row, each with its label centred
// under it as one line of TEXT. Two files hold it:
//   SheetDxfBytes        a DXF drawing: release 12 for SOLIDs, release 2000 for the HATCH;
//   SheetBlockFileBytes  one AutoLISP file that defines every block and then places the sheet,
//                        so that a CAD loads it once.
//
// The layout, in drawing units (one module times Scale): Size is the largest symbol with its
// quiet zone. Every code has a cell Size + Size / 4 wide and Size + 0.45 Size high, so that the
// gap between two codes stays a quarter of a symbol even without a quiet zone, and the label
// has room below; a smaller symbol is centred in its cell's square. The label is Size / 10
// high, which is larger than a module for every version and keeps twelve characters or so
// under the symbol; its baseline is 0.15 Size under the square.
//
// The labels' text style "ORVANE" uses the TrueType font MS Gothic (msgothic.ttc), which every
// Japanese Windows has and which shows Latin and Japanese alike; a plain style's default font
// (txt.shx) shows '?' for every Japanese character. A DXF drawing whose labels hold more than
// ASCII is one of code page 932 ($DWGCODEPAGE ANSI_932), the labels in Shift JIS, which every
// reader converts; a character that code page lacks is written \U+XXXX, as in the block file,
// whose labels are ASCII with \U+XXXX so that they read alike whatever the CAD's code page.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "block_geometry.h"
#include "code_table.h"
#include "xdata_group.h"

namespace orvane::cad {

// The labels' text style and the file of its font, as every sheet defines them.
inline constexpr const char* LabelStyle = "ORVANE";
inline constexpr const char* LabelFont = "msgothic.ttc";

struct SheetOptions {
  int Across = 10;
  double Scale = 1.0;
  BlockStyle Style{BlockGeometry::Modules, false};
};

// Where the sheet puts its codes, in drawing units.
struct SheetLayout {
  double Size = 0;    // the largest symbol with its quiet zone
  double PitchX = 0;  // from one cell to the next in a row
  double PitchY = 0;  // from one row to the next
  double LabelHeight = 0;
  double LabelDrop = 0;  // from the square's bottom down to the label's baseline
};

SheetLayout LayoutOf(const CodeTable& Table, const SheetOptions& Options);

// The top-left corner of the cell of placement Index (from 0).
struct SheetPoint {
  double X = 0, Y = 0;
};
SheetPoint CellCorner(const SheetLayout& Layout, int Across, std::size_t Index);

// The label as a DXF or entmake string: ASCII stays, the backslash and everything else as
// \U+XXXX, control characters as blanks so that it stays one line, and a % that another
// follows as %%% so that the CAD shows it instead of reading a control code (%%d, %%u).
std::string LabelString(const std::u16string& Label);

// The whole DXF drawing, ASCII with CR LF line ends. Every block's first entity keeps its code
// (kept_code.h). The table must hold no refusals; block names follow the DXF rule.
std::string SheetDxfBytes(const CodeTable& Table, const SheetOptions& Options);

// The whole block file: each block as BlockFileBytes writes it, then the text style, the
// references and the labels in model space.
std::string SheetBlockFileBytes(const CodeTable& Table, const SheetOptions& Options);

// The block file a window inserts: each code's block, then the whole sheet as one block
// SheetName of the references and labels, so that the CAD loads it once and the user places
// the sheet with one reference. The sheet block's first entity keeps Token (SheetTokenGroups),
// the proof that this load made it. Blocks names every block the file defines with the entities
// it holds, the sheet's last, for the wait until the CAD has them all. With a StopFile, each
// code's block and the sheet's part (its text style, block and references) are guarded by it
// (StopGuardStart in block_file.h). GoOn is asked after each code's block with the blocks done so
// far: false stops the file, and nothing is answered. Raises std::invalid_argument for a token
// that passes one xdata string.
struct SheetBlockFile {
  std::string Bytes;
  std::vector<std::pair<std::u16string, int>> Blocks;
};
std::optional<SheetBlockFile> SheetAsOneBlockFile(const CodeTable& Table, const SheetOptions& Options,
                                                  const std::u16string& SheetName, const std::u16string& Token,
                                                  const std::filesystem::path& StopFile = {},
                                                  const std::function<bool(std::size_t)>& GoOn = nullptr);

// The sheet block's xdata: (1001 . "ORVANE") (1000 . "TOKEN") (1000 . Token). The sheet holds
// no code of its own, so it keeps only the token field of kept_code.h's layout.
std::vector<XDataGroup> SheetTokenGroups(const std::u16string& Token);

// The token of those groups (strings as UTF-8, wherever the "ORVANE" application's groups
// stand among other applications'); nothing when they keep none.
std::optional<std::u16string> ReadSheetToken(const std::vector<XDataGroup>& Groups);

// The name of the sheet's block: "QR_SHEET_" and a fingerprint of its blocks, labels and layout,
// so that the same table makes the same block and another table never redefines it.
std::u16string SheetBlockName(const CodeTable& Table, const SheetOptions& Options);

// The sheet's width and height in drawing units: its rows and columns of cells.
struct SheetExtent {
  double Width = 0, Height = 0;
};
SheetExtent ExtentOf(const CodeTable& Table, const SheetOptions& Options);

// Where placement Index's symbol and label go, in drawing units from the sheet's top-left corner.
SheetPoint SymbolCorner(const SheetLayout& Layout, const SheetOptions& Options, const CodeTable& Table, std::size_t Index);
SheetPoint LabelPoint(const SheetLayout& Layout, const SheetOptions& Options, std::size_t Index);

}  // namespace orvane::cad
