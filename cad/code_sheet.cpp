#include "code_sheet.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "block_file.h"
#include "block_geometry.h"
#include "dark_outline.h"
#include "dxf_pairs.h"
#include "kept_code.h"
#include "qrcode/kanji_table.h"
#include "platform/text_encoding.h"

namespace orvane::cad {

namespace {


// The Shift JIS bytes of a character code page 932 holds as JIS X 0208 does, or nothing.
std::optional<std::string> ShiftJisOf(char16_t C) {
  if (C < 0x80) return std::string(1, static_cast<char>(C));
  if (C >= 0xFF61 && C <= 0xFF9F) return std::string(1, static_cast<char>(C - 0xFF61 + 0xA1));
  const int Value = orvane::detail::KanjiModeValue(C);
  if (Value < 0) return std::nullopt;
  // Kanji mode's value is (lead - offset) * 0xC0 + trail over the code less 0x8140 or 0xC140.
  int Code = (Value / 0xC0) << 8 | (Value % 0xC0);
  Code += Code + 0x8140 <= 0x9FFC ? 0x8140 : 0xC140;
  return std::string{static_cast<char>(Code >> 8), static_cast<char>(Code & 0xFF)};
}

// A label as the CADs show it: TEXT reads %% as the start of a control code (%%d a degree sign,
// %%u underlining on), and %%% as one percent sign; so each % that another follows is written
// %%%, and a lone % stays as it is.
std::u16string LiteralPercents(const std::u16string& Label) {
  std::u16string Text;
  for (std::size_t I = 0; I < Label.size(); ++I)
    Text += I + 1 < Label.size() && Label[I] == u'%' && Label[I + 1] == u'%' ? u"%%%" : Label.substr(I, 1);
  return Text;
}

// A label as a DXF string in code page 932: what the code page holds as itself, anything else
// (and the backslash) as \U+XXXX, control characters as blanks.
std::string ShiftJisLabel(const std::u16string& Shown) {
  const std::u16string Label = LiteralPercents(Shown);
  std::string Text;
  for (std::size_t I = 0; I < Label.size(); ++I) {
    const std::optional<std::string> Bytes = Label[I] == u'\\' ? std::nullopt : ShiftJisOf(Label[I]);
    Text += Bytes && Label[I] >= 0x20 && Label[I] != 0x7F ? *Bytes : LabelString(Label.substr(I, 1));
  }
  return Text;
}

bool AllAscii(const CodeTable& Table) {
  for (const CodePlacement& Placement : Table.Placements)
    for (const char16_t C : Placement.Label)
      if (C >= 0x80) return false;
  return true;
}

std::string Narrow(const std::u16string& Name) { return std::string(Name.begin(), Name.end()); }

// The pairs of a sheet: its tables, and objects that take the next free handle.
class SheetWriter : public DxfPairs {
public:
  void Table(std::string_view Name, int Entries) {
    Pair(0, "TABLE");
    Pair(2, Name);
    Pair(70, Entries);
  }
  // A release 2000 object's first pairs: its type, a new handle and its owner's; the handle.
  std::string Object(std::string_view Type, std::string_view Owner) {
    Pair(0, Type);
    const std::string Handle = NewHandle();
    Pair(Type == "DIMSTYLE" ? 105 : 5, Handle);
    Pair(330, Owner);
    return Handle;
  }
  std::string Entity(std::string_view Type, std::string_view Owner) {
    const std::string Handle = Object(Type, Owner);
    Pair(100, "AcDbEntity");
    Pair(8, "0");
    return Handle;
  }
  std::string Record(std::string_view Type, std::string_view Table, std::string_view Subclass, std::string_view Name) {
    const std::string Handle = Object(Type, Table);
    Pair(100, "AcDbSymbolTableRecord");
    Pair(100, Subclass);
    Pair(2, Name);
    return Handle;
  }
  // A release 2000 table whose handle is one of the fixed 1 to 9.
  void Table2000(std::string_view Name, std::string_view Handle, int Entries) {
    Pair(0, "TABLE");
    Pair(2, Name);
    Pair(5, Handle);
    Pair(330, "0");
    Pair(100, "AcDbSymbolTable");
    Pair(70, Entries);
  }
  // The next free handle; the tables take 1 to 9 and the dictionaries A and B.
  std::string NewHandle() {
    char Text[20];
    std::snprintf(Text, sizeof Text, "%X", FNextHandle++);
    return Text;
  }
private:
  unsigned FNextHandle = 0x10;
};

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
  WriteRelease12SymbolBlock(W, *Block.Symbol, Options.Style, Narrow(Block.Name),
                            XDataGroups(KeptCodeOf(*Block.Symbol, Options.Style)));
}

// A sheet of HATCH blocks: a release 2000 drawing, every object with its handle and owner.
std::string Release2000Sheet(const CodeTable& Table, const SheetOptions& Options, const SheetLayout& Layout,
                             double Width, double Height) {
  SheetWriter W;
  W.Pair(0, "SECTION");
  W.Pair(2, "CLASSES");
  W.Pair(0, "ENDSEC");
  W.Pair(0, "SECTION");
  W.Pair(2, "TABLES");
  W.Table2000("VPORT", "1", 1);
  W.Record("VPORT", "1", "AcDbViewportTableRecord", "*ACTIVE");
  W.Pair(70, 0);
  W.Point(10, 0, 0);
  W.Pair(11, "1.0");
  W.Pair(21, "1.0");
  // The first view: the whole sheet, with a tenth of its height to spare.
  W.Pair(12, DxfReal(Width / 2));
  W.Pair(22, DxfReal(-Height / 2));
  W.Pair(40, DxfReal(std::max(Height, Width * 0.6) * 1.1));
  W.Pair(41, "1.0");
  W.Pair(42, "50.0");
  W.Pair(0, "ENDTAB");
  W.Table2000("LTYPE", "2", 3);
  for (const char* Name : {"BYBLOCK", "BYLAYER", "CONTINUOUS"}) {
    W.Record("LTYPE", "2", "AcDbLinetypeTableRecord", Name);
    W.Pair(70, 0);
    W.Pair(3, std::string_view(Name) == "CONTINUOUS" ? "Solid line" : "");
    W.Pair(72, 65);
    W.Pair(73, 0);
    W.Pair(40, "0.0");
  }
  W.Pair(0, "ENDTAB");
  W.Table2000("LAYER", "3", 1);
  W.Record("LAYER", "3", "AcDbLayerTableRecord", "0");
  W.Pair(70, 0);
  W.Pair(62, 7);
  W.Pair(6, "CONTINUOUS");
  W.Pair(0, "ENDTAB");
  W.Table2000("STYLE", "4", 2);
  for (const auto& [Name, Font] : {std::pair{"STANDARD", "txt"}, std::pair{LabelStyle, LabelFont}}) {
    W.Record("STYLE", "4", "AcDbTextStyleTableRecord", Name);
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
  W.Table2000("VIEW", "5", 0);
  W.Pair(0, "ENDTAB");
  W.Table2000("UCS", "6", 0);
  W.Pair(0, "ENDTAB");
  W.Table2000("APPID", "7", 2);
  for (const char* Name : {"ACAD", KeptCodeApplication}) {
    W.Record("APPID", "7", "AcDbRegAppTableRecord", Name);
    W.Pair(70, 0);
  }
  W.Pair(0, "ENDTAB");
  W.Table2000("DIMSTYLE", "8", 1);
  W.Pair(100, "AcDbDimStyleTable");
  W.Record("DIMSTYLE", "8", "AcDbDimStyleTableRecord", "STANDARD");
  W.Pair(70, 0);
  W.Pair(0, "ENDTAB");
  W.Table2000("BLOCK_RECORD", "9", static_cast<int>(Table.Blocks.size()) + 2);
  const std::string ModelSpace = W.Record("BLOCK_RECORD", "9", "AcDbBlockTableRecord", "*Model_Space");
  const std::string PaperSpace = W.Record("BLOCK_RECORD", "9", "AcDbBlockTableRecord", "*Paper_Space");
  std::vector<std::string> Records;
  for (const CodeBlock& Block : Table.Blocks)
    Records.push_back(W.Record("BLOCK_RECORD", "9", "AcDbBlockTableRecord", Narrow(Block.Name)));
  W.Pair(0, "ENDTAB");
  W.Pair(0, "ENDSEC");

  W.Pair(0, "SECTION");
  W.Pair(2, "BLOCKS");
  auto Begin = [&W](const std::string& Owner, std::string_view Name, bool Paper) {
    W.Pair(0, "BLOCK");
    W.Pair(5, W.NewHandle());
    W.Pair(330, Owner);
    W.Pair(100, "AcDbEntity");
    if (Paper) W.Pair(67, 1);
    W.Pair(8, "0");
    W.Pair(100, "AcDbBlockBegin");
    W.Pair(2, Name);
    W.Pair(70, 0);
    W.Point(10, 0, 0);
    W.Pair(3, Name);
    W.Pair(1, "");
  };
  auto End = [&W](const std::string& Owner, bool Paper) {
    W.Pair(0, "ENDBLK");
    W.Pair(5, W.NewHandle());
    W.Pair(330, Owner);
    W.Pair(100, "AcDbEntity");
    if (Paper) W.Pair(67, 1);
    W.Pair(8, "0");
    W.Pair(100, "AcDbBlockEnd");
  };
  Begin(ModelSpace, "*Model_Space", false);
  End(ModelSpace, false);
  Begin(PaperSpace, "*Paper_Space", true);
  End(PaperSpace, true);
  for (std::size_t B = 0; B < Table.Blocks.size(); ++B) {
    const CodeBlock& Block = Table.Blocks[B];
    const TQRCodeGenerator& Symbol = *Block.Symbol;
    Begin(Records[B], Narrow(Block.Name), false);
    WriteRelease2000SymbolEntities(W, Symbol, DarkOutline(Symbol), Options.Style,
                                   XDataGroups(KeptCodeOf(Symbol, Options.Style)),
                                   [&W, &Records, B](std::string_view Type) { W.Entity(Type, Records[B]); });
    End(Records[B], false);
  }
  W.Pair(0, "ENDSEC");

  W.Pair(0, "SECTION");
  W.Pair(2, "ENTITIES");
  for (std::size_t I = 0; I < Table.Placements.size(); ++I) {
    const CodePlacement& Placement = Table.Placements[I];
    const SheetPoint Corner = SymbolCorner(Layout, Options, Table, I);
    W.Entity("INSERT", ModelSpace);
    W.Pair(100, "AcDbBlockReference");
    W.Pair(2, Narrow(Table.Blocks[Placement.Block].Name));
    W.Point(10, Corner.X, Corner.Y);
    W.Pair(41, DxfReal(Options.Scale));
    W.Pair(42, DxfReal(Options.Scale));
    W.Pair(43, DxfReal(Options.Scale));
    if (Placement.Label.empty()) continue;
    const SheetPoint Label = LabelPoint(Layout, Options, I);
    W.Entity("TEXT", ModelSpace);
    W.Pair(100, "AcDbText");
    W.Point(10, Label.X, Label.Y);
    W.Pair(40, DxfReal(Layout.LabelHeight));
    W.Pair(1, ShiftJisLabel(Placement.Label));
    W.Pair(7, LabelStyle);
    W.Pair(72, 1);
    W.Point(11, Label.X, Label.Y);
    W.Pair(100, "AcDbText");
  }
  W.Pair(0, "ENDSEC");
  W.Pair(0, "SECTION");
  W.Pair(2, "OBJECTS");
  for (const auto& [Handle, Owner] : {std::pair{"A", "0"}, std::pair{"B", "A"}}) {
    W.Pair(0, "DICTIONARY");
    W.Pair(5, Handle);
    W.Pair(330, Owner);
    W.Pair(100, "AcDbDictionary");
    W.Pair(281, 1);
    if (std::string_view(Handle) == "A") {
      W.Pair(3, "ACAD_GROUP");
      W.Pair(350, "B");
    }
  }
  W.Pair(0, "ENDSEC");
  W.Pair(0, "EOF");
  return W.NewHandle() + '\n' + W.Bytes();
}

}  // namespace

// A symbol's square corner moved in by half what it is smaller than the largest.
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

SheetExtent ExtentOf(const CodeTable& Table, const SheetOptions& Options) {
  const SheetLayout Layout = LayoutOf(Table, Options);
  const std::size_t Count = Table.Placements.size();
  const std::size_t Across = static_cast<std::size_t>(Options.Across);
  const std::size_t Rows = (Count + Across - 1) / Across, Columns = std::min(Count, Across);
  return {static_cast<double>(Columns) * Layout.PitchX, static_cast<double>(Rows) * Layout.PitchY};
}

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
  for (const char16_t C : LiteralPercents(Label)) {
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
  const SheetLayout Layout = LayoutOf(Table, Options);
  const std::size_t Count = Table.Placements.size();
  const std::size_t Rows = (Count + Options.Across - 1) / Options.Across;
  const std::size_t Columns = std::min<std::size_t>(Count, Options.Across);
  const bool Hatch = Options.Style.Geometry == BlockGeometry::Hatch;
  // The release 2000 body comes first, after the handle seed it leaves, so that the header
  // can name the next free handle.
  std::string Body, Seed;
  if (Hatch) {
    Body = Release2000Sheet(Table, Options, Layout, Columns * Layout.PitchX, Rows * Layout.PitchY);
    const std::size_t End = Body.find('\n');
    Seed = Body.substr(0, End);
    Body.erase(0, End + 1);
  }
  SheetWriter W;
  W.Pair(0, "SECTION");
  W.Pair(2, "HEADER");
  W.Pair(9, "$ACADVER");
  W.Pair(1, Hatch ? "AC1015" : "AC1009");
  W.Pair(9, "$DWGCODEPAGE");
  W.Pair(3, AllAscii(Table) ? "ANSI_1252" : "ANSI_932");
  W.Pair(9, "$INSBASE");
  W.Point(10, 0, 0);
  W.Pair(9, "$EXTMIN");
  W.Point(10, 0, -(Rows * Layout.PitchY));
  W.Pair(9, "$EXTMAX");
  W.Point(10, Columns * Layout.PitchX, 0);
  if (Hatch) {
    W.Pair(9, "$HANDSEED");
    W.Pair(5, Seed);
    W.Pair(0, "ENDSEC");
    return std::move(W.Bytes()) + Body;
  }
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
    W.Pair(41, DxfReal(Options.Scale));
    W.Pair(42, DxfReal(Options.Scale));
    W.Pair(43, DxfReal(Options.Scale));
    if (Placement.Label.empty()) continue;
    const SheetPoint Label = LabelPoint(Layout, Options, I);
    W.Pair(0, "TEXT");
    W.Pair(8, "0");
    W.Point(10, Label.X, Label.Y);
    W.Pair(40, DxfReal(Layout.LabelHeight));
    W.Pair(1, ShiftJisLabel(Placement.Label));
    W.Pair(7, LabelStyle);
    W.Pair(72, 1);
    W.Point(11, Label.X, Label.Y);
  }
  W.Pair(0, "ENDSEC");
  W.Pair(0, "EOF");
  return std::move(W.Bytes());
}

namespace {

// The label style's definition, unless the drawing has it, and each placement's INSERT and
// label TEXT, as entmake lines; Entities counts the entities they make.
std::string StyleLine() {
  return std::string("  (if (not (tblsearch \"STYLE\" \"") + LabelStyle +
         "\")) (entmake (list (cons 0 \"STYLE\") (cons 100 \"AcDbSymbolTableRecord\") (cons 100 "
         "\"AcDbTextStyleTableRecord\") (cons 2 \"" +
         LabelStyle +
         "\") (cons 70 0) (cons 40 0.0) (cons 41 1.0) (cons 50 0.0) (cons 71 0) (cons 42 2.5) (cons 3 \"" +
         LabelFont + "\") (cons 4 \"\"))))\r\n";
}

// FirstXData, when not empty, is the -3 list the first entity keeps.
std::string PlacementLines(const CodeTable& Table, const SheetOptions& Options, int& Entities,
                           const std::string& FirstXData = {}) {
  std::string Bytes;
  const SheetLayout Layout = LayoutOf(Table, Options);
  const std::string Scale = DxfReal(Options.Scale);
  auto Point = [](const SheetPoint& P) { return "(list " + DxfReal(P.X) + " " + DxfReal(P.Y) + " 0.0)"; };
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
             Scale + ") (cons 43 " + Scale + ")" + (Entities == 0 && !FirstXData.empty() ? " " + FirstXData : "") +
             "))\r\n";
    ++Entities;
    if (Placement.Label.empty()) continue;
    std::string Label;
    for (const char C : LabelString(Placement.Label)) {
      if (C == '\\' || C == '"') Label += '\\';
      Label += C;
    }
    const std::string At = Point(LabelPoint(Layout, Options, I));
    Bytes += "  (entmake (list (cons 0 \"TEXT\") (cons 8 \"0\") (cons 7 \"" + std::string(LabelStyle) +
             "\") (cons 10 " + At + ") (cons 11 " + At + ") (cons 40 " + DxfReal(Layout.LabelHeight) + ") (cons 1 \"" +
             Label + "\") (cons 72 1)))\r\n";
    ++Entities;
  }
  return Bytes;
}

}  // namespace

std::string SheetBlockFileBytes(const CodeTable& Table, const SheetOptions& Options) {
  std::string Bytes;
  for (const CodeBlock& Block : Table.Blocks) Bytes += BlockFileBytes(*Block.Symbol, Block.Name, Options.Style);
  int Entities = 0;
  return Bytes + StyleLine() + PlacementLines(Table, Options, Entities);
}

std::optional<SheetBlockFile> SheetAsOneBlockFile(const CodeTable& Table, const SheetOptions& Options,
                                                  const std::u16string& SheetName, const std::u16string& Token,
                                                  const std::filesystem::path& StopFile,
                                                  const std::function<bool(std::size_t)>& GoOn) {
  SheetBlockFile File;
  for (const CodeBlock& Block : Table.Blocks) {
    const TQRCodeGenerator& Symbol = *Block.Symbol;
    BlockFileWriter Writer(Block.Name, KeptCodeOf(Symbol, Options.Style), StopFile);
    if (Options.Style.Background) Writer.AddBackground(Symbol.Columns(), Symbol.Rows());
    if (Options.Style.Geometry == BlockGeometry::Hatch)
      Writer.AddHatch(DarkOutline(Symbol));
    else
      for (const ModuleRectangle& Rectangle : DarkRectangles(Symbol, Options.Style.Geometry))
        Writer.AddDark(RectangleSolid(Rectangle));
    Writer.Finish();
    File.Blocks.emplace_back(Block.Name, Writer.Entities());
    File.Bytes += Writer.TakeBytes();
    if (GoOn && !GoOn(File.Blocks.size())) return std::nullopt;
  }
  if (!StopFile.empty()) File.Bytes += StopGuardStart(StopFile);
  File.Bytes += StyleLine();
  // entmake refuses xdata of an application that is not registered.
  File.Bytes += std::string("  (regapp \"") + KeptCodeApplication + "\")\r\n";
  File.Bytes += "  (entmake (list (cons 0 \"BLOCK\") (cons 2 \"" + Narrow(SheetName) +
                "\") (cons 8 \"0\") (cons 10 (list 0.0 0.0 0.0)) (cons 70 0)))\r\n";
  int Entities = 0;
  File.Bytes += PlacementLines(Table, Options, Entities, XDataLispList(SheetTokenGroups(Token)));
  File.Bytes += "  (entmake (list (cons 0 \"ENDBLK\")))\r\n";
  if (!StopFile.empty()) File.Bytes += StopGuardEnd;
  File.Blocks.emplace_back(SheetName, Entities);
  return File;
}

std::vector<XDataGroup> SheetTokenGroups(const std::u16string& Token) {
  const std::string Escaped = EscapeKeptText(Token);
  if (Escaped.size() > XDataStringBytes) throw std::invalid_argument("the token passes one xdata string");
  return {{1001, KeptCodeApplication}, {1000, "TOKEN"}, {1000, Escaped}};
}

std::optional<std::u16string> ReadSheetToken(const std::vector<XDataGroup>& Groups) {
  bool Ours = false;
  for (std::size_t I = 0; I < Groups.size(); ++I) {
    if (Groups[I].Code == 1001) Ours = Groups[I].Value == KeptCodeApplication;
    else if (Ours && Groups[I].Code == 1000 && Groups[I].Value == "TOKEN" && I + 1 < Groups.size() &&
             Groups[I + 1].Code == 1000)
      return UnescapeKeptText(Groups[I + 1].Value);
  }
  return std::nullopt;
}

std::u16string SheetBlockName(const CodeTable& Table, const SheetOptions& Options) {
  std::uint64_t Hash = 0xCBF29CE484222325u;
  auto Mix = [&Hash](std::u16string_view Text) {
    for (const char16_t C : Text) Hash = (Hash ^ C) * 0x100000001B3u;
    Hash = (Hash ^ 0xFFFF) * 0x100000001B3u;
  };
  for (const CodeBlock& Block : Table.Blocks) {
    Mix(Block.Name);
    Mix(Block.Text);
  }
  for (const CodePlacement& Placement : Table.Placements) {
    Mix(std::u16string(1, static_cast<char16_t>(Placement.Block & 0xFFFF)));
    Mix(Placement.Label);
  }
  const std::string Layout = std::to_string(Options.Across) + " " + DxfReal(Options.Scale) + " " +
                             std::to_string(static_cast<int>(Options.Style.Geometry)) + (Options.Style.Background ? "B" : "");
  Mix(std::u16string(Layout.begin(), Layout.end()));
  char Text[20];
  std::snprintf(Text, sizeof Text, "%016llX", static_cast<unsigned long long>(Hash));
  const std::string Name = std::string("QR_SHEET_") + Text;
  return std::u16string(Name.begin(), Name.end());
}

}  // namespace orvane::cad
