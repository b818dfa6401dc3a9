#include "dxf_file.h"

#include "dark_outline.h"
#include "dxf_fixed_sections.h"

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
  // The kept code's groups, after the entity's own.
  void XData(const std::vector<XDataGroup>& Groups) {
    for (const XDataGroup& G : Groups) Pair(G.Code, G.Value);
  }
  std::string& Bytes() { return FBytes; }

private:
  std::string FBytes;
};

std::string Release12Bytes(const TQRCodeGenerator& Symbol, const DxfOptions& Options, const std::string& Name,
                           const std::vector<XDataGroup>& Kept) {
  const int Columns = Symbol.Columns(), Rows = Symbol.Rows();
  const std::vector<ModuleRectangle> Dark = DarkRectangles(Symbol, Options.Style.Geometry);
  DxfWriter W;
  W.Bytes().reserve(Dark.size() * 150 + 2048);
  W.Header("AC1009", Columns, Rows, Options.Scale, {});
  W.Lines(dxf::Release12Tables);

  W.Pair(0, "SECTION");
  W.Pair(2, "BLOCKS");
  W.Pair(0, "BLOCK");
  W.Pair(8, "0");
  W.Pair(2, Name);
  W.Pair(70, 0);
  W.Point(10, 0, 0);
  W.Pair(3, Name);
  if (Options.Style.Background) {
    W.Release12Solid(BackgroundSolid(Columns, Rows), BackgroundColorIndex);
    W.XData(Kept);
  }
  for (std::size_t I = 0; I < Dark.size(); ++I) {
    W.Release12Solid(RectangleSolid(Dark[I]), ModuleColorIndex);
    if (I == 0 && !Options.Style.Background) W.XData(Kept);
  }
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

std::string Release2000Bytes(const TQRCodeGenerator& Symbol, const DxfOptions& Options, const std::string& Name,
                             const std::vector<XDataGroup>& Kept) {
  const int Columns = Symbol.Columns(), Rows = Symbol.Rows();
  const double Scale = Options.Scale;
  const std::vector<OutlineLoop> Loops = DarkOutline(Symbol);
  DxfWriter W;
  W.Bytes().reserve(OutlinePoints(Loops) * 24 + Loops.size() * 40 + 8192);
  W.Header("AC1015", Columns, Rows, Scale, dxf::handle::Seed);
  W.Lines(dxf::Release2000Classes);
  // The first view: the scaled symbol in the middle, with a tenth of its height to spare.
  W.Pair(12, Real(Columns * Scale / 2));
  W.Pair(22, Real(-Rows * Scale / 2));
  W.Pair(40, Real(Rows * std::abs(Scale) * 1.1));
  W.Lines(dxf::Release2000Tables);
  W.Pair(2, Name);
  W.Lines(dxf::Release2000LayoutBlocks);

  W.Entity("BLOCK", dxf::handle::OurBlock, dxf::handle::OurBlockRecord);
  W.Pair(100, "AcDbBlockBegin");
  W.Pair(2, Name);
  W.Pair(70, 0);
  W.Point(10, 0, 0);
  W.Pair(3, Name);
  W.Pair(1, "");
  if (Options.Style.Background) {
    W.Entity("SOLID", dxf::handle::Background, dxf::handle::OurBlockRecord);
    W.Solid(BackgroundSolid(Columns, Rows), BackgroundColorIndex, true);
    W.XData(Kept);
  }
  // One solid fill over all loops, filled by odd parity: a dark area's boundary and its holes'
  // are paths of the same HATCH. Each path is a closed polyline of the loop's corners, marked
  // external when it bounds a dark area, as the block file marks it.
  constexpr int ExternalPath = 1, PolylinePath = 2;
  W.Entity("HATCH", dxf::handle::Hatch, dxf::handle::OurBlockRecord);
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
  if (!Options.Style.Background) W.XData(Kept);
  W.Entity("ENDBLK", dxf::handle::OurBlockEnd, dxf::handle::OurBlockRecord);
  W.Pair(100, "AcDbBlockEnd");
  W.Pair(0, "ENDSEC");

  W.Pair(0, "SECTION");
  W.Pair(2, "ENTITIES");
  W.Entity("INSERT", dxf::handle::Insert, dxf::handle::ModelSpace);
  W.Pair(100, "AcDbBlockReference");
  W.Pair(2, Name);
  W.Point(10, 0, 0);
  W.Pair(41, Real(Scale));
  W.Pair(42, Real(Scale));
  W.Pair(43, Real(Scale));
  W.Pair(0, "ENDSEC");
  W.Lines(dxf::Release2000Objects);
  return std::move(W.Bytes());
}

}  // namespace

std::string DxfFileBytes(const TQRCodeGenerator& Symbol, const DxfOptions& Options) {
  const std::string Name(Options.BlockName.begin(), Options.BlockName.end());
  const std::vector<XDataGroup> Kept = XDataGroups(Options.Kept ? *Options.Kept : KeptCodeOf(Symbol, Options.Style));
  if (Options.Style.Geometry == BlockGeometry::Hatch) return Release2000Bytes(Symbol, Options, Name, Kept);
  return Release12Bytes(Symbol, Options, Name, Kept);
}

}  // namespace orvane::cad
