#include "code_sheet.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "block_file.h"
#include "kept_code.h"
#include "platform/text_encoding.h"

namespace orvane::cad {

namespace {

constexpr int ModuleColorIndex = 250;
constexpr int BackgroundColorIndex = 255;
constexpr const char* LabelStyle = "ORVANE";
constexpr const char* LabelFont = "msgothic.ttc";

// A real as the shortest text that reads back as the same double, with a decimal point.
std::string Real(double Value) {
  if (Value == 0) return "0.0";
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  std::string Text(Buffer, Result.ptr);
  if (Text.find_first_of(".e") == std::string::npos) Text += ".0";
  return Text;
}

std::string Narrow(const std::u16string& Name) { return std::string(Name.begin(), Name.end()); }

// Group code and value pairs of a release 12 drawing, each on a line of its own ended by CR LF.
class SheetWriter {
public:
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
  void Solid(const SolidCorners& C, int ColorIndex) {
    Pair(0, "SOLID");
    Pair(8, "0");
    Pair(62, ColorIndex);
    Point(10, C.X0, C.Y0);
    Point(11, C.X1, C.Y0);
    Point(12, C.X0, C.Y1);
    Point(13, C.X1, C.Y1);
  }
  void XData(const std::vector<XDataGroup>& Groups) {
    for (const XDataGroup& Group : Groups) Pair(Group.Code, Group.Value);
  }
  void Table(std::string_view Name, int Entries) {
    Pair(0, "TABLE");
    Pair(2, Name);
    Pair(70, Entries);
  }
  std::string& Bytes() { return FBytes; }

private:
  std::string FBytes;
};

KeptCode KeptCodeOf(const CodeBlock& Block, const SheetOptions& Options) {
  KeptCode Kept;
  Kept.Text = Block.Text;
  Kept.Version = Block.Symbol->Version();
  Kept.Level = Block.Symbol->ErrorCorrectionOrdinal();
  Kept.Encoding = Block.Symbol->Encoding();
  Kept.QuietZone = Block.Symbol->QuietZone();
  Kept.Geometry = Options.Style.Geometry;
  Kept.ModuleSize = Options.Scale;
  Kept.Background = Options.Style.Background;
  return Kept;
}

// The tables of the sheet: the line type, layer "0", the text styles STANDARD and ORVANE, and
// the applications ACAD and ORVANE (whose xdata keeps each code).
void Tables(SheetWriter& W) {
  W.Pair(0, "SECTION");
  W.Pair(2, "TABLES");
  W.Table("LTYPE", 1);
  W.Pair(0, "LTYPE");
  W.Pair(2, "CONTINUOUS");
  W.Pair(70, 0);
  W.Pair(3, "Solid line");
  W.Pair(72, 65);
  W.Pair(73, 0);
  W.Pair(40, "0.0");
  W.Pair(0, "ENDTAB");
  W.Table("LAYER", 1);
  W.Pair(0, "LAYER");
  W.Pair(2, "0");
  W.Pair(70, 0);
  W.Pair(62, 7);
  W.Pair(6, "CONTINUOUS");
  W.Pair(0, "ENDTAB");
  W.Table("STYLE", 2);
  for (const auto& [Name, Font] : {std::pair{"STANDARD", "txt"}, std::pair{LabelStyle, LabelFont}}) {
    W.Pair(0, "STYLE");
    W.Pair(2, Name);
    W.Pair(70, 0);
    W.Pair(40, "0.0");
    W.Pair(41, "1.0");
    W.Pair(50, "0.0");
    W.Pair(71, 0);
    W.Pair(42, "2.5");
    W.Pair(3, Font);
    W.Pair(4, "");
  }
  W.Pair(0, "ENDTAB");
  W.Table("APPID", 2);
  for (const char* Name : {"ACAD", KeptCodeApplication}) {
    W.Pair(0, "APPID");
    W.Pair(2, Name);
    W.Pair(70, 0);
  }
  W.Pair(0, "ENDTAB");
  W.Pair(0, "ENDSEC");
}

void Release12Block(SheetWriter& W, const CodeBlock& Block, const SheetOptions& Options) {
  const TQRCodeGenerator& Symbol = *Block.Symbol;
  const std::string Name = Narrow(Block.Name);
  W.Pair(0, "BLOCK");
  W.Pair(8, "0");
  W.Pair(2, Name);
  W.Pair(70, 0);
  W.Point(10, 0, 0);
  W.Pair(3, Name);
  const std::vector<XDataGroup> Kept = XDataGroups(KeptCodeOf(Block, Options));
  bool First = true;
  if (Options.Style.Background) {
    W.Solid(BackgroundSolid(Symbol.Columns(), Symbol.Rows()), BackgroundColorIndex);
    W.XData(Kept);
    First = false;
  }
  for (const ModuleRectangle& Rectangle : DarkRectangles(Symbol, Options.Style.Geometry)) {
    W.Solid(RectangleSolid(Rectangle), ModuleColorIndex);
    if (First) W.XData(Kept);
    First = false;
  }
  W.Pair(0, "ENDBLK");
  W.Pair(8, "0");
}

// Where placement I's symbol goes: its square's corner moved in by half what it is smaller.
SheetPoint SymbolCorner(const SheetLayout& Layout, const SheetOptions& Options, const CodeTable& Table, std::size_t I) {
  const CodePlacement& Placement = Table.Placements[I];
  const double Size = Table.Blocks[Placement.Block].Symbol->Columns() * Options.Scale;
  const SheetPoint Corner = CellCorner(Layout, Options.Across, I);
  return {Corner.X + (Layout.Size - Size) / 2, Corner.Y - (Layout.Size - Size) / 2};
}

SheetPoint LabelPoint(const SheetLayout& Layout, const SheetOptions& Options, std::size_t I) {
  const SheetPoint Corner = CellCorner(Layout, Options.Across, I);
  return {Corner.X + Layout.Size / 2, Corner.Y - Layout.Size - Layout.LabelDrop};
}

}  // namespace

SheetLayout LayoutOf(const CodeTable& Table, const SheetOptions& Options) {
  int Largest = 0;
  for (const CodeBlock& Block : Table.Blocks) Largest = std::max(Largest, Block.Symbol->Columns());
  const double Size = Largest * Options.Scale;
  return {Size, Size * 1.25, Size * 1.45, Size / 10, Size * 0.15};
}

SheetPoint CellCorner(const SheetLayout& Layout, int Across, std::size_t Index) {
  const std::size_t Row = Index / static_cast<std::size_t>(Across), Column = Index % static_cast<std::size_t>(Across);
  return {static_cast<double>(Column) * Layout.PitchX, -static_cast<double>(Row) * Layout.PitchY};
}

std::string LabelString(const std::u16string& Label) {
  std::string Text;
  for (const char16_t C : Label) {
    if (C < 0x20 || C == 0x7F) {
      Text += ' ';
    } else if (C < 0x80 && C != u'\\') {
      Text += static_cast<char>(C);
    } else {
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\U+%04X", static_cast<unsigned>(C));
      Text += Escape;
    }
  }
  return Text;
}

std::string SheetDxfBytes(const CodeTable& Table, const SheetOptions& Options) {
  if (Options.Style.Geometry == BlockGeometry::Hatch)
    throw std::invalid_argument("a sheet of HATCH blocks is written as a block file");
  const SheetLayout Layout = LayoutOf(Table, Options);
  const std::size_t Count = Table.Placements.size();
  const std::size_t Rows = (Count + Options.Across - 1) / Options.Across;
  const std::size_t Columns = std::min<std::size_t>(Count, Options.Across);
  SheetWriter W;
  W.Pair(0, "SECTION");
  W.Pair(2, "HEADER");
  W.Pair(9, "$ACADVER");
  W.Pair(1, "AC1009");
  W.Pair(9, "$DWGCODEPAGE");
  W.Pair(3, "ANSI_1252");
  W.Pair(9, "$INSBASE");
  W.Point(10, 0, 0);
  W.Pair(9, "$EXTMIN");
  W.Point(10, 0, -(Rows * Layout.PitchY));
  W.Pair(9, "$EXTMAX");
  W.Point(10, Columns * Layout.PitchX, 0);
  W.Pair(0, "ENDSEC");
  Tables(W);

  W.Pair(0, "SECTION");
  W.Pair(2, "BLOCKS");
  for (const CodeBlock& Block : Table.Blocks) Release12Block(W, Block, Options);
  W.Pair(0, "ENDSEC");

  W.Pair(0, "SECTION");
  W.Pair(2, "ENTITIES");
  for (std::size_t I = 0; I < Count; ++I) {
    const CodePlacement& Placement = Table.Placements[I];
    const SheetPoint Corner = SymbolCorner(Layout, Options, Table, I);
    W.Pair(0, "INSERT");
    W.Pair(8, "0");
    W.Pair(2, Narrow(Table.Blocks[Placement.Block].Name));
    W.Point(10, Corner.X, Corner.Y);
    W.Pair(41, Real(Options.Scale));
    W.Pair(42, Real(Options.Scale));
    W.Pair(43, Real(Options.Scale));
    if (Placement.Label.empty()) continue;
    const SheetPoint Label = LabelPoint(Layout, Options, I);
    W.Pair(0, "TEXT");
    W.Pair(8, "0");
    W.Point(10, Label.X, Label.Y);
    W.Pair(40, Real(Layout.LabelHeight));
    W.Pair(1, LabelString(Placement.Label));
    W.Pair(7, LabelStyle);
    W.Pair(72, 1);
    W.Point(11, Label.X, Label.Y);
  }
  W.Pair(0, "ENDSEC");
  W.Pair(0, "EOF");
  return std::move(W.Bytes());
}

std::string SheetBlockFileBytes(const CodeTable& Table, const SheetOptions& Options) {
  std::string Bytes;
  for (const CodeBlock& Block : Table.Blocks) Bytes += BlockFileBytes(*Block.Symbol, Block.Name, Options.Style);
  const SheetLayout Layout = LayoutOf(Table, Options);
  const std::string Scale = Real(Options.Scale);
  auto Point = [](const SheetPoint& P) { return "(list " + Real(P.X) + " " + Real(P.Y) + " 0.0)"; };
  Bytes += std::string("  (if (not (tblsearch \"STYLE\" \"") + LabelStyle +
           "\")) (entmake (list (cons 0 \"STYLE\") (cons 100 \"AcDbSymbolTableRecord\") (cons 100 "
           "\"AcDbTextStyleTableRecord\") (cons 2 \"" + LabelStyle +
           "\") (cons 70 0) (cons 40 0.0) (cons 41 1.0) (cons 50 0.0) (cons 71 0) (cons 42 2.5) (cons 3 \"" +
           LabelFont + "\") (cons 4 \"\"))))\r\n";
  for (std::size_t I = 0; I < Table.Placements.size(); ++I) {
    const CodePlacement& Placement = Table.Placements[I];
    // The name in the ANSI code page, as the block file's BLOCK has it.
    std::u16string Name;
    for (const char16_t C : Table.Blocks[Placement.Block].Name) {
      if (C == u'"' || C == u'\\') Name.push_back(u'\\');
      Name.push_back(C);
    }
    Bytes += "  (entmake (list (cons 0 \"INSERT\") (cons 8 \"0\") (cons 2 \"";
    Bytes += platform::EncodeText(Name, platform::TextEncoding::Ansi);
    Bytes += "\") (cons 10 " + Point(SymbolCorner(Layout, Options, Table, I)) + ") (cons 41 " + Scale + ") (cons 42 " +
             Scale + ") (cons 43 " + Scale + ")))\r\n";
    if (Placement.Label.empty()) continue;
    std::string Label;
    for (const char C : LabelString(Placement.Label)) {
      if (C == '\\' || C == '"') Label += '\\';
      Label += C;
    }
    const std::string At = Point(LabelPoint(Layout, Options, I));
    Bytes += "  (entmake (list (cons 0 \"TEXT\") (cons 8 \"0\") (cons 7 \"" + std::string(LabelStyle) + "\") (cons 10 " +
             At + ") (cons 11 " + At + ") (cons 40 " + Real(Layout.LabelHeight) + ") (cons 1 \"" + Label +
             "\") (cons 72 1)))\r\n";
  }
  return Bytes;
}

}  // namespace orvane::cad
