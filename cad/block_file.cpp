#include "block_file.h"

#include <charconv>

#include "block_geometry.h"
#include "kept_code.h"
#include "platform/text_encoding.h"

namespace orvane::cad {

namespace {

// The name as the inside of an AutoLISP string.
std::u16string EscapeLispString(const std::u16string& Name) {
  std::u16string Escaped;
  for (char16_t C : Name) {
    if (C == u'"' || C == u'\\') Escaped.push_back(u'\\');
    Escaped.push_back(C);
  }
  return Escaped;
}

// Appends Open, x, " ", y, " ", z and Close, the coordinates as FormatCoordinate writes them.
void AppendCorner(std::string& Bytes, std::string_view Open, double X, double Y, std::string_view Close) {
  Bytes += Open;
  Bytes += FormatCoordinate(X);
  Bytes += ' ';
  Bytes += FormatCoordinate(Y);
  Bytes += " 0.0";
  Bytes += Close;
}

}  // namespace

SolidCorners BackgroundSolid(int Columns, int Rows) { return {0, 0, double(Columns), -double(Rows)}; }

SolidCorners ModuleSolid(int Row, int Column) {
  return {double(Column), -double(Row), double(Column + 1), -double(Row + 1)};
}

std::string FormatCoordinate(double Value) {
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value + 0.0, std::chars_format::fixed, 1);
  std::string Text(Buffer, Result.ptr);
  if (Text == "-0.0") Text = "0.0";
  return Text;
}

std::string StopGuardStart(const std::filesystem::path& StopFile) {
  const std::u8string Utf8 = StopFile.u8string();
  std::u16string Path = platform::Utf8ToText(std::string(Utf8.begin(), Utf8.end()));
  // AutoLISP takes a forward slash wherever Windows takes a backslash, and needs no escape for it.
  for (char16_t& C : Path)
    if (C == u'\\') C = u'/';
  return platform::EncodeText(u"  (if (not (findfile \"" + EscapeLispString(Path) + u"\")) (progn\r\n",
                              platform::TextEncoding::Ansi);
}

BlockFileWriter::BlockFileWriter(const std::u16string& BlockName, const KeptCode& Kept,
                                 const std::filesystem::path& StopFile)
    : FKeptList(XDataLispList(XDataGroups(Kept))), FGuarded(!StopFile.empty()) {
  // Every ANSI code page keeps ASCII as it is, so only the name needs converting; the kept
  // code is ASCII by its escape.
  FBytes += ";;(defun makeQRblock(  / bk wh black white elast elast2)\r\n";
  FBytes += "  (setq bk 250 black 0 wh 255 white  16777215)\r\n";
  if (FGuarded) FBytes += StopGuardStart(StopFile);
  // entmake refuses xdata of an application that is not registered.
  FBytes += "  (regapp \"";
  FBytes += KeptCodeApplication;
  FBytes += "\")\r\n";
  FBytes += platform::EncodeText(u"  (entmake (list (cons 0 \"BLOCK\") (cons 2 \"" + EscapeLispString(BlockName) +
                                     u"\") (cons 8 \"0\") (cons 10 (list 0.0 0.0 0.0)) (cons 70 0)))\r\n",
                                 platform::TextEncoding::Ansi);
}

void BlockFileWriter::AddSolid(std::string_view Head, std::string_view FirstCornerOpen, const SolidCorners& C) {
  ++FEntities;
  FBytes += Head;
  AppendCorner(FBytes, FirstCornerOpen, C.X0, C.Y0, "))");
  AppendCorner(FBytes, " (cons 11 (list ", C.X1, C.Y0, "))");
  AppendCorner(FBytes, " (cons 12 (list ", C.X0, C.Y1, "))");
  AppendCorner(FBytes, " (cons 13 (list ", C.X1, C.Y1, "))");
  EndEntity();
}

void BlockFileWriter::EndEntity() {
  if (FEntities == 1) {
    FBytes += ' ';
    FBytes += FKeptList;
  }
  FBytes += "))\r\n";
}

void BlockFileWriter::AddBackground(int Columns, int Rows) {
  AddSolid("  (entmake (list (cons 0 \"SOLID\") (cons 8 \"0\") (cons 62 wh)(cons 420 white)", "(cons 10 (list ",
           BackgroundSolid(Columns, Rows));
}

void BlockFileWriter::AddModule(int Row, int Column) { AddDark(ModuleSolid(Row, Column)); }

void BlockFileWriter::AddDark(const SolidCorners& Corners) {
  AddSolid("  (entmake (list (cons 0 \"SOLID\") (cons 8 \"0\") (cons 62 bk) (cons 420 black)", " (cons 10 (list ",
           Corners);
}

void BlockFileWriter::AddHatch(const std::vector<OutlineLoop>& Loops) {
  ++FEntities;
  FBytes += "  (entmake (list (cons 0 \"HATCH\") (cons 100 \"AcDbEntity\") (cons 8 \"0\") (cons 62 bk) (cons 420 black)"
            " (cons 100 \"AcDbHatch\") (cons 10 (list 0.0 0.0 0.0)) (cons 210 (list 0.0 0.0 1.0))"
            " (cons 2 \"SOLID\") (cons 70 1) (cons 71 0) (cons 91 ";
  FBytes += std::to_string(Loops.size());
  FBytes += ")\r\n";
  for (const OutlineLoop& Loop : Loops) {
    // Boundary path type: 2 a polyline, 1 external.
    FBytes += Loop.Outer ? "    (cons 92 3)" : "    (cons 92 2)";
    FBytes += " (cons 72 0) (cons 73 1) (cons 93 ";
    FBytes += std::to_string(Loop.Points.size());
    FBytes += ')';
    for (const OutlinePoint& P : Loop.Points) {
      FBytes += " (cons 10 (list ";
      FBytes += FormatCoordinate(P.X);
      FBytes += ' ';
      FBytes += FormatCoordinate(P.Y);
      FBytes += "))";
    }
    FBytes += " (cons 97 0)\r\n";
  }
  FBytes += "    (cons 75 0) (cons 76 1) (cons 98 0)";
  EndEntity();
}

void BlockFileWriter::Finish() {
  FBytes += "  (entmake (list (cons 0 \"ENDBLK\")))\r\n";
  if (FGuarded) FBytes += StopGuardEnd;
}

std::vector<std::u16string> BlockFileWriter::Lines() const {
  std::vector<std::u16string> Result;
  std::size_t Start = 0;
  for (std::size_t End; (End = FBytes.find("\r\n", Start)) != std::string::npos; Start = End + 2)
    Result.push_back(platform::AnsiToText(std::string_view(FBytes).substr(Start, End - Start)));
  return Result;
}

std::string BlockFileBytes(const TQRCodeGenerator& Symbol, const std::u16string& BlockName) {
  return BlockFileBytes(Symbol, BlockName, BlockStyle{});
}

std::string BlockFileBytes(const TQRCodeGenerator& Symbol, const std::u16string& BlockName, const BlockStyle& Style) {
  BlockFileWriter Writer(BlockName, KeptCodeOf(Symbol, Style));
  if (Style.Background) Writer.AddBackground(Symbol.Columns(), Symbol.Rows());
  if (Style.Geometry == BlockGeometry::Hatch)
    Writer.AddHatch(DarkOutline(Symbol));
  else
    for (const ModuleRectangle& Rectangle : DarkRectangles(Symbol, Style.Geometry)) Writer.AddDark(RectangleSolid(Rectangle));
  Writer.Finish();
  return Writer.TakeBytes();
}

}  // namespace orvane::cad
