#include "dxf_file.h"

#include "block_name.h"
#include "dark_outline.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orvane::cad {

namespace {

constexpr int ModuleColorIndex = 250;
constexpr int BackgroundColorIndex = 255;

// A real as the shortest text that reads back as the same double, with a decimal point.
std::string Real(double Value) {
  if (Value == 0) return "0.0";
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  std::string Text(Buffer, Result.ptr);
  if (Text.find_first_of(".e") == std::string::npos) Text += ".0";
  return Text;
}

// A whole number as a real: "-3.0", never "-0.0".
std::string Whole(int Value) { return std::to_string(Value) + ".0"; }

// The tables every release 12 drawing of ours holds, as they stand in the file (LF here, CR LF
// when written): the line type CONTINUOUS, the layer "0", the text style STANDARD and the
// application ACAD.
constexpr std::string_view Release12Tables = R"(0
SECTION
2
TABLES
0
TABLE
2
LTYPE
70
1
0
LTYPE
2
CONTINUOUS
70
0
3
Solid line
72
65
73
0
40
0.0
0
ENDTAB
0
TABLE
2
LAYER
70
1
0
LAYER
2
0
70
0
62
7
6
CONTINUOUS
0
ENDTAB
0
TABLE
2
STYLE
70
1
0
STYLE
2
STANDARD
70
0
40
0.0
41
1.0
50
0.0
71
0
42
2.5
3
txt
4

0
ENDTAB
0
TABLE
2
APPID
70
1
0
APPID
2
ACAD
70
0
0
ENDTAB
0
ENDSEC
)";

// Release 2000 gives every object a handle (code 5, hexadecimal) and names its owner (code 330).
// A drawing of ours always holds the same objects, so their handles are fixed: the tables 1-9,
// the dictionaries A and B, the table records 10-1A, the blocks' BLOCK and ENDBLK 1B-1F and 22,
// the background SOLID 20, the HATCH 21 and the INSERT 23; the next free handle is 24.
namespace handle {
constexpr std::string_view ModelSpace = "18", OurBlockRecord = "1A", OurBlock = "1F", Background = "20", Hatch = "21",
                           OurBlockEnd = "22", Insert = "23", Seed = "24";
}  // namespace handle

// The empty CLASSES section and the tables of a release 2000 drawing up to the view of the
// VPORT record, which follows the symbol.
constexpr std::string_view Release2000Classes = R"(0
SECTION
2
CLASSES
0
ENDSEC
0
SECTION
2
TABLES
0
TABLE
2
VPORT
5
1
330
0
100
AcDbSymbolTable
70
1
0
VPORT
5
10
330
1
100
AcDbSymbolTableRecord
100
AcDbViewportTableRecord
2
*ACTIVE
70
0
10
0.0
20
0.0
11
1.0
21
1.0
)";

// The tables after that view (the rest of the VPORT record: snap and grid, looking down the Z
// axis onto the XY plane, no clipping, the usual view modes), up to the block record of our
// block, which the block's name ends: the line types BYBLOCK, BYLAYER and CONTINUOUS, the layer "0", the text style STANDARD,
// the empty VIEW and UCS tables, the application ACAD, the dimension style STANDARD and the
// block records of model space and paper space.
constexpr std::string_view Release2000Tables = R"(41
1.0
13
0.0
23
0.0
14
1.0
24
1.0
15
1.0
25
1.0
16
0.0
26
0.0
36
1.0
17
0.0
27
0.0
37
0.0
42
50.0
43
0.0
44
0.0
50
0.0
51
0.0
71
0
72
100
73
1
74
3
75
0
76
0
77
0
78
0
0
ENDTAB
0
TABLE
2
LTYPE
5
2
330
0
100
AcDbSymbolTable
70
3
0
LTYPE
5
11
330
2
100
AcDbSymbolTableRecord
100
AcDbLinetypeTableRecord
2
BYBLOCK
70
0
3

72
65
73
0
40
0.0
0
LTYPE
5
12
330
2
100
AcDbSymbolTableRecord
100
AcDbLinetypeTableRecord
2
BYLAYER
70
0
3

72
65
73
0
40
0.0
0
LTYPE
5
13
330
2
100
AcDbSymbolTableRecord
100
AcDbLinetypeTableRecord
2
CONTINUOUS
70
0
3
Solid line
72
65
73
0
40
0.0
0
ENDTAB
0
TABLE
2
LAYER
5
3
330
0
100
AcDbSymbolTable
70
1
0
LAYER
5
14
330
3
100
AcDbSymbolTableRecord
100
AcDbLayerTableRecord
2
0
70
0
62
7
6
CONTINUOUS
0
ENDTAB
0
TABLE
2
STYLE
5
4
330
0
100
AcDbSymbolTable
70
1
0
STYLE
5
15
330
4
100
AcDbSymbolTableRecord
100
AcDbTextStyleTableRecord
2
STANDARD
70
0
40
0.0
41
1.0
50
0.0
71
0
42
2.5
3
txt
4

0
ENDTAB
0
TABLE
2
VIEW
5
5
330
0
100
AcDbSymbolTable
70
0
0
ENDTAB
0
TABLE
2
UCS
5
6
330
0
100
AcDbSymbolTable
70
0
0
ENDTAB
0
TABLE
2
APPID
5
7
330
0
100
AcDbSymbolTable
70
1
0
APPID
5
16
330
7
100
AcDbSymbolTableRecord
100
AcDbRegAppTableRecord
2
ACAD
70
0
0
ENDTAB
0
TABLE
2
DIMSTYLE
5
8
330
0
100
AcDbSymbolTable
70
1
100
AcDbDimStyleTable
0
DIMSTYLE
105
17
330
8
100
AcDbSymbolTableRecord
100
AcDbDimStyleTableRecord
2
STANDARD
70
0
0
ENDTAB
0
TABLE
2
BLOCK_RECORD
5
9
330
0
100
AcDbSymbolTable
70
3
0
BLOCK_RECORD
5
18
330
9
100
AcDbSymbolTableRecord
100
AcDbBlockTableRecord
2
*Model_Space
0
BLOCK_RECORD
5
19
330
9
100
AcDbSymbolTableRecord
100
AcDbBlockTableRecord
2
*Paper_Space
0
BLOCK_RECORD
5
1A
330
9
100
AcDbSymbolTableRecord
100
AcDbBlockTableRecord
)";

// The end of the tables and the blocks of model space and paper space, both empty as their
// entities stand in the ENTITIES section.
constexpr std::string_view Release2000LayoutBlocks = R"(0
ENDTAB
0
ENDSEC
0
SECTION
2
BLOCKS
0
BLOCK
5
1B
330
18
100
AcDbEntity
8
0
100
AcDbBlockBegin
2
*Model_Space
70
0
10
0.0
20
0.0
30
0.0
3
*Model_Space
1

0
ENDBLK
5
1C
330
18
100
AcDbEntity
8
0
100
AcDbBlockEnd
0
BLOCK
5
1D
330
19
100
AcDbEntity
67
1
8
0
100
AcDbBlockBegin
2
*Paper_Space
70
0
10
0.0
20
0.0
30
0.0
3
*Paper_Space
1

0
ENDBLK
5
1E
330
19
100
AcDbEntity
67
1
8
0
100
AcDbBlockEnd
)";

// The named objects dictionary with its one entry, the empty group dictionary, and the end.
constexpr std::string_view Release2000Objects = R"(0
SECTION
2
OBJECTS
0
DICTIONARY
5
A
330
0
100
AcDbDictionary
281
1
3
ACAD_GROUP
350
B
0
DICTIONARY
5
B
330
A
100
AcDbDictionary
281
1
0
ENDSEC
0
EOF
)";

// Group code and value pairs, each on a line of its own ended by CR LF.
class DxfWriter {
public:
  // Lines as they stand in the text, each ended by LF; written with CR LF.
  void Lines(std::string_view Text) {
    for (std::size_t Start = 0, End; (End = Text.find('\n', Start)) != std::string_view::npos; Start = End + 1) {
      FBytes += Text.substr(Start, End - Start);
      FBytes += "\r\n";
    }
  }
  void Pair(int Code, std::string_view Value) {
    FBytes += std::to_string(Code);
    FBytes += "\r\n";
    FBytes += Value;
    FBytes += "\r\n";
  }
  void Pair(int Code, int Value) { Pair(Code, std::to_string(Value)); }
  void Point(int Code, double X, double Y) {
    Pair(Code, Real(X));
    Pair(Code + 10, Real(Y));
    Pair(Code + 20, "0.0");
  }
  // A point without its Z, as the vertices of a HATCH's boundary stand.
  void Point2(int Code, int X, int Y) {
    Pair(Code, Whole(X));
    Pair(Code + 10, Whole(Y));
  }
  // The first pairs of an entity of a release 2000 drawing: its handle, its owner's, layer "0".
  void Entity(std::string_view Type, std::string_view Handle, std::string_view Owner) {
    Pair(0, Type);
    Pair(5, Handle);
    Pair(330, Owner);
    Pair(100, "AcDbEntity");
    Pair(8, "0");
  }
  // A SOLID's corners after its colour; release 2000 writes the subclass between them.
  void Solid(const SolidCorners& C, int ColorIndex, bool Release2000 = false) {
    Pair(62, ColorIndex);
    if (Release2000) Pair(100, "AcDbTrace");
    Point(10, C.X0, C.Y0);
    Point(11, C.X1, C.Y0);
    Point(12, C.X0, C.Y1);
    Point(13, C.X1, C.Y1);
  }
  void Release12Solid(const SolidCorners& C, int ColorIndex) {
    Pair(0, "SOLID");
    Pair(8, "0");
    Solid(C, ColorIndex);
  }
  // The HEADER section: the release, the code page, the base point, the extents of the scaled
  // reference (so that a viewer's first view shows the symbol) and, from release 2000 on, the
  // next free handle.
  void Header(std::string_view Release, int Columns, int Rows, double Scale, std::string_view HandleSeed) {
    Pair(0, "SECTION");
    Pair(2, "HEADER");
    Pair(9, "$ACADVER");
    Pair(1, Release);
    Pair(9, "$DWGCODEPAGE");
    Pair(3, "ANSI_1252");
    Pair(9, "$INSBASE");
    Point(10, 0, 0);
    Pair(9, "$EXTMIN");
    Point(10, std::min(0.0, Columns * Scale), std::min(0.0, -Rows * Scale));
    Pair(9, "$EXTMAX");
    Point(10, std::max(0.0, Columns * Scale), std::max(0.0, -Rows * Scale));
    if (!HandleSeed.empty()) {
      Pair(9, "$HANDSEED");
      Pair(5, HandleSeed);
    }
    Pair(0, "ENDSEC");
  }
  std::string& Bytes() { return FBytes; }

private:
  std::string FBytes;
};

std::string Release12Bytes(const TQRCodeGenerator& Symbol, const DxfOptions& Options, const std::string& Name) {
  const int Columns = Symbol.Columns(), Rows = Symbol.Rows();
  const std::vector<ModuleRectangle> Dark = DarkRectangles(Symbol, Options.Style.Geometry);
  DxfWriter W;
  W.Bytes().reserve(Dark.size() * 150 + 2048);
  W.Header("AC1009", Columns, Rows, Options.Scale, {});
  W.Lines(Release12Tables);

  W.Pair(0, "SECTION");
  W.Pair(2, "BLOCKS");
  W.Pair(0, "BLOCK");
  W.Pair(8, "0");
  W.Pair(2, Name);
  W.Pair(70, 0);
  W.Point(10, 0, 0);
  W.Pair(3, Name);
  if (Options.Style.Background) W.Release12Solid(BackgroundSolid(Columns, Rows), BackgroundColorIndex);
  for (const ModuleRectangle& Rectangle : Dark) W.Release12Solid(RectangleSolid(Rectangle), ModuleColorIndex);
  W.Pair(0, "ENDBLK");
  W.Pair(8, "0");
  W.Pair(0, "ENDSEC");

  W.Pair(0, "SECTION");
  W.Pair(2, "ENTITIES");
  W.Pair(0, "INSERT");
  W.Pair(8, "0");
  W.Pair(2, Name);
  W.Point(10, 0, 0);
  W.Pair(41, Real(Options.Scale));
  W.Pair(42, Real(Options.Scale));
  W.Pair(43, Real(Options.Scale));
  W.Pair(0, "ENDSEC");
  W.Pair(0, "EOF");
  return std::move(W.Bytes());
}

std::string Release2000Bytes(const TQRCodeGenerator& Symbol, const DxfOptions& Options, const std::string& Name) {
  const int Columns = Symbol.Columns(), Rows = Symbol.Rows();
  const double Scale = Options.Scale;
  const std::vector<OutlineLoop> Loops = DarkOutline(Symbol);
  DxfWriter W;
  W.Bytes().reserve(OutlinePoints(Loops) * 24 + Loops.size() * 40 + 8192);
  W.Header("AC1015", Columns, Rows, Scale, handle::Seed);
  W.Lines(Release2000Classes);
  // The first view: the scaled symbol in the middle, with a tenth of its height to spare.
  W.Pair(12, Real(Columns * Scale / 2));
  W.Pair(22, Real(-Rows * Scale / 2));
  W.Pair(40, Real(Rows * std::abs(Scale) * 1.1));
  W.Lines(Release2000Tables);
  W.Pair(2, Name);
  W.Lines(Release2000LayoutBlocks);

  W.Entity("BLOCK", handle::OurBlock, handle::OurBlockRecord);
  W.Pair(100, "AcDbBlockBegin");
  W.Pair(2, Name);
  W.Pair(70, 0);
  W.Point(10, 0, 0);
  W.Pair(3, Name);
  W.Pair(1, "");
  if (Options.Style.Background) {
    W.Entity("SOLID", handle::Background, handle::OurBlockRecord);
    W.Solid(BackgroundSolid(Columns, Rows), BackgroundColorIndex, true);
  }
  // One solid fill over all loops, filled by odd parity: a dark area's boundary and its holes'
  // are paths of the same HATCH. Each path is a closed polyline of the loop's corners, marked
  // external when it bounds a dark area, as the block file marks it.
  constexpr int ExternalPath = 1, PolylinePath = 2;
  W.Entity("HATCH", handle::Hatch, handle::OurBlockRecord);
  W.Pair(62, ModuleColorIndex);
  W.Pair(100, "AcDbHatch");
  W.Point(10, 0, 0);
  W.Pair(210, "0.0");
  W.Pair(220, "0.0");
  W.Pair(230, "1.0");
  W.Pair(2, "SOLID");
  W.Pair(70, 1);
  W.Pair(71, 0);
  W.Pair(91, static_cast<int>(Loops.size()));
  for (const OutlineLoop& Loop : Loops) {
    W.Pair(92, Loop.Outer ? PolylinePath | ExternalPath : PolylinePath);
    W.Pair(72, 0);
    W.Pair(73, 1);
    W.Pair(93, static_cast<int>(Loop.Points.size()));
    for (const OutlinePoint& P : Loop.Points) W.Point2(10, P.X, P.Y);
    W.Pair(97, 0);
  }
  W.Pair(75, 0);
  W.Pair(76, 1);
  W.Pair(98, 0);
  W.Entity("ENDBLK", handle::OurBlockEnd, handle::OurBlockRecord);
  W.Pair(100, "AcDbBlockEnd");
  W.Pair(0, "ENDSEC");

  W.Pair(0, "SECTION");
  W.Pair(2, "ENTITIES");
  W.Entity("INSERT", handle::Insert, handle::ModelSpace);
  W.Pair(100, "AcDbBlockReference");
  W.Pair(2, Name);
  W.Point(10, 0, 0);
  W.Pair(41, Real(Scale));
  W.Pair(42, Real(Scale));
  W.Pair(43, Real(Scale));
  W.Pair(0, "ENDSEC");
  W.Lines(Release2000Objects);
  return std::move(W.Bytes());
}

}  // namespace

std::string DxfFileBytes(const TQRCodeGenerator& Symbol, const DxfOptions& Options) {
  const std::string Name(Options.BlockName.begin(), Options.BlockName.end());
  if (Options.Style.Geometry == BlockGeometry::Hatch) return Release2000Bytes(Symbol, Options, Name);
  return Release12Bytes(Symbol, Options, Name);
}

}  // namespace orvane::cad
