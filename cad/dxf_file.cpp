#include "dxf_file.h"

#include "block_name.h"

#include <algorithm>
#include <charconv>

namespace orvane::cad {

namespace {

constexpr std::size_t MaximumNameLength = 31;
constexpr int ModuleColorIndex = 250;
constexpr int BackgroundColorIndex = 255;

bool IsNameCharacter(char16_t C) {
  return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9') || C == u'$' ||
         C == u'-' || C == u'_';
}

// A real as the shortest text that reads back as the same double, with a decimal point.
std::string Real(double Value) {
  if (Value == 0) return "0.0";
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  std::string Text(Buffer, Result.ptr);
  if (Text.find_first_of(".e") == std::string::npos) Text += ".0";
  return Text;
}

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
  void Solid(const SolidCorners& C, int ColorIndex) {
    Pair(0, "SOLID");
    Pair(8, "0");
    Pair(62, ColorIndex);
    Point(10, C.X0, C.Y0);
    Point(11, C.X1, C.Y0);
    Point(12, C.X0, C.Y1);
    Point(13, C.X1, C.Y1);
  }
  std::string& Bytes() { return FBytes; }

private:
  std::string FBytes;
};

}  // namespace

std::optional<std::u16string> DxfBlockName(const std::u16string& Name) {
  std::u16string Kept;
  for (char16_t C : Name)
    if (IsNameCharacter(C)) Kept.push_back(C);
  if (Kept.size() > MaximumNameLength) Kept.resize(MaximumNameLength);
  if (Kept.empty()) return std::nullopt;
  return Kept;
}

std::u16string DeriveDxfBlockName(const std::u16string& Text) {
  std::u16string Name = u"QR_";
  bool Lost = false;
  for (char16_t C : Text) {
    if (IsNameCharacter(C))
      Name.push_back(C);
    else
      Lost = true;
  }
  if (Lost || Name.size() > MaximumNameLength) return WithTextHash(std::move(Name), Text, MaximumNameLength);
  return Name;
}

bool IsDxfBlockName(const std::u16string& Name) { return DxfBlockName(Name) == Name; }

std::string DxfFileBytes(const TQRCodeGenerator& Symbol, const DxfOptions& Options) {
  const int Columns = Symbol.Columns(), Rows = Symbol.Rows();
  const std::string Name(Options.BlockName.begin(), Options.BlockName.end());
  const std::vector<ModuleRectangle> Dark = DarkRectangles(Symbol, Options.Style.Geometry);
  DxfWriter W;
  W.Bytes().reserve(Dark.size() * 150 + 2048);

  W.Pair(0, "SECTION");
  W.Pair(2, "HEADER");
  W.Pair(9, "$ACADVER");
  W.Pair(1, "AC1009");
  W.Pair(9, "$DWGCODEPAGE");
  W.Pair(3, "ANSI_1252");
  W.Pair(9, "$INSBASE");
  W.Point(10, 0, 0);
  // The extents of the scaled reference, so that a viewer's first view shows the symbol.
  const double Scale = Options.Scale;
  W.Pair(9, "$EXTMIN");
  W.Point(10, std::min(0.0, Columns * Scale), std::min(0.0, -Rows * Scale));
  W.Pair(9, "$EXTMAX");
  W.Point(10, std::max(0.0, Columns * Scale), std::max(0.0, -Rows * Scale));
  W.Pair(0, "ENDSEC");

  W.Lines(Release12Tables);

  W.Pair(0, "SECTION");
  W.Pair(2, "BLOCKS");
  W.Pair(0, "BLOCK");
  W.Pair(8, "0");
  W.Pair(2, Name);
  W.Pair(70, 0);
  W.Point(10, 0, 0);
  W.Pair(3, Name);
  if (Options.Style.Background) W.Solid(BackgroundSolid(Columns, Rows), BackgroundColorIndex);
  for (const ModuleRectangle& Rectangle : Dark) W.Solid(RectangleSolid(Rectangle), ModuleColorIndex);
  W.Pair(0, "ENDBLK");
  W.Pair(8, "0");
  W.Pair(0, "ENDSEC");

  W.Pair(0, "SECTION");
  W.Pair(2, "ENTITIES");
  W.Pair(0, "INSERT");
  W.Pair(8, "0");
  W.Pair(2, Name);
  W.Point(10, 0, 0);
  W.Pair(41, Real(Scale));
  W.Pair(42, Real(Scale));
  W.Pair(43, Real(Scale));
  W.Pair(0, "ENDSEC");
  W.Pair(0, "EOF");
  return std::move(W.Bytes());
}

}  // namespace orvane::cad
