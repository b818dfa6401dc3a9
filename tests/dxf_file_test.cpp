// The DXF drawing read back three ways: by its group codes here, by ezdxf (which also audits
// it), and printed by LibreCAD to PDF and read off the page by zbar.

#include "cad/dxf_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "support/solid_raster.h"
#include "support/symbol_helpers.h"
#include "support/temp_folder.h"

namespace orvane::cad {
namespace {

using testing::ModuleGrid;

struct GroupPair {
  int Code;
  std::string Value;
};

// The file's group code and value pairs; fails the test on a malformed file.
std::vector<GroupPair> PairsOf(const std::string& Bytes) {
  std::vector<GroupPair> Pairs;
  std::istringstream Lines(Bytes);
  for (std::string Code, Value; std::getline(Lines, Code);) {
    EXPECT_TRUE(!Code.empty() && Code.back() == '\r') << "CR LF line ends";
    EXPECT_TRUE(std::getline(Lines, Value));
    if (!Code.empty() && Code.back() == '\r') Code.pop_back();
    if (!Value.empty() && Value.back() == '\r') Value.pop_back();
    Pairs.push_back({std::stoi(Code), Value});
  }
  return Pairs;
}

struct ReadDrawing {
  std::vector<std::string> Sections;
  std::string Version, BlockName, InsertName;
  double Scale[3] = {0, 0, 0};
  std::vector<testing::SolidPoints> Dark;
  int Background = 0;
};

// What a reader takes from the file: the sections, the block's SOLIDs by colour, the INSERT.
ReadDrawing Read(const std::vector<GroupPair>& Pairs) {
  ReadDrawing D;
  std::string Entity, Section, Variable;
  testing::SolidPoints Solid{};
  int Color = 0;
  auto EndEntity = [&] {
    if (Entity == "SOLID") (Color == 255 ? ++D.Background : (D.Dark.push_back(Solid), 0));
  };
  for (const GroupPair& P : Pairs) {
    if (P.Code == 0) {
      EndEntity();
      Entity = P.Value;
      Color = 0;
      continue;
    }
    if (Entity == "SECTION" && P.Code == 2) D.Sections.push_back(Section = P.Value);
    if (Section == "HEADER" && P.Code == 9) Variable = P.Value;
    if (Variable == "$ACADVER" && P.Code == 1) D.Version = P.Value;
    if (Entity == "BLOCK" && P.Code == 2) D.BlockName = P.Value;
    if (Entity == "INSERT" && P.Code == 2) D.InsertName = P.Value;
    if (Entity == "INSERT" && P.Code >= 41 && P.Code <= 43) D.Scale[P.Code - 41] = std::stod(P.Value);
    if (Entity == "SOLID" && P.Code == 62) Color = std::stoi(P.Value);
    if (Entity == "SOLID" && P.Code >= 10 && P.Code <= 23 && P.Code % 10 <= 3)
      Solid.Corners[P.Code % 10][P.Code / 10 - 1] = std::stod(P.Value);
  }
  EndEntity();
  return D;
}

TQRCodeGenerator& SymbolOf(TQRCodeGenerator& Symbol, const std::u16string& Text, TErrorCorrectionOrdinal Level) {
  Symbol.SetData(Text);
  Symbol.SetErrorCorrectionOrdinal(Level);
  return Symbol;
}

TEST(DxfFile, BlockOfEachGeometryFillsExactlyTheDarkModules) {
  TQRCodeGenerator Symbol;
  SymbolOf(Symbol, u"図面 DWG-42 改訂B", ecoQ);
  const ModuleGrid Grid = testing::GridOf(Symbol);
  for (const BlockGeometry Geometry : {BlockGeometry::Modules, BlockGeometry::Merged})
    for (const bool Background : {false, true}) {
      const ReadDrawing D = Read(PairsOf(DxfFileBytes(Symbol, {u"QR_DWG-42B", 2.5, {Geometry, Background}})));
      EXPECT_EQ(D.Sections, (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}));
      EXPECT_EQ(D.Version, "AC1009");
      EXPECT_EQ(D.BlockName, "QR_DWG-42B");
      EXPECT_EQ(D.InsertName, "QR_DWG-42B");
      EXPECT_EQ(D.Scale[0], 2.5);
      EXPECT_EQ(D.Scale[2], 2.5);
      EXPECT_EQ(D.Background, Background ? 1 : 0);
      const ModuleGrid Drawn = testing::Covered(D.Dark, Symbol.Rows(), Symbol.Columns());
      EXPECT_EQ(Drawn, Grid);
      for (const auto& Row : testing::CoverCounts(D.Dark, Symbol.Rows(), Symbol.Columns()))
        for (int Count : Row) ASSERT_LE(Count, 1) << "SOLIDs overlap";
      EXPECT_TRUE(testing::GridCarries(Drawn, "図面 DWG-42 改訂B"));
    }
}

TEST(DxfFile, BlockNamesAreReleaseTwelveNames) {
  const struct {
    const char16_t* Name;
    std::optional<std::u16string> Kept;
  } Cases[] = {
      {u"QR_DOOR_A7", u"QR_DOOR_A7"},
      {u"QR_図面 DWG-42 改訂B", u"QR_DWG-42B"},
      {u"QR_a\"b=c`d$e", u"QR_abcd$e"},
      {u"QR_0123456789012345678901234567890123", u"QR_0123456789012345678901234567"},
      {u"図面", std::nullopt},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(DxfBlockName(C.Name), C.Kept);
    EXPECT_EQ(IsDxfBlockName(C.Name), C.Kept == std::u16string(C.Name));
  }
}

TEST(DxfFile, DerivedNamesEndInTheTextsHashWhenTheyLoseAnything) {
  const struct {
    const char16_t* Text;
    std::u16string Name;
  } Cases[] = {
      {u"DOOR_A7", u"QR_DOOR_A7"},
      {u"0123456789012345678901234567", u"QR_0123456789012345678901234567"},  // 31: nothing lost
      {u"01234567890123456789012345678", u"QR_0123456789012345678_BAC634C5"},
      {u"図面 DWG-42 改訂B", u"QR_DWG-42B_3DA52F24"},
      {u"図面", u"QR__28178C97"},
      {u"https://example.com/dwg/42", u"QR_httpsexamplecomdwg4_DD2A9201"},
      {u"https://example.com/dwg4/2", u"QR_httpsexamplecomdwg4_79ABE169"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(DeriveDxfBlockName(C.Text), C.Name);
    EXPECT_TRUE(IsDxfBlockName(DeriveDxfBlockName(C.Text)));
  }
}

// orvane-qr writes the file; the outside programs read it.
class DxfReaders : public ::testing::Test {
protected:
  testing::TempFolder Folder;

  static int Run(const std::string& Command) {
    const int Status = std::system(Command.c_str());
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }
  std::string WriteDxf(const std::string& Arguments, const std::string& Text) {
    Folder.Write("text", Text);
    const int Exit = Run(std::string(ORVANE_QR_PATH) + " -t dxf " + Arguments + " -o '" + (Folder / "qr.dxf").string() +
                         "' < '" + (Folder / "text").string() + "'");
    EXPECT_EQ(Exit, 0);
    return (Folder / "qr.dxf").string();
  }
};

// ezdxf's audit finds nothing to fix, and the block it reads is exactly the grid.
TEST_F(DxfReaders, EzdxfAuditsAndReadsTheBlock) {
  if (std::string(ORVANE_PYTHON3).empty() ||
      Run(std::string(ORVANE_PYTHON3) + " -c 'import ezdxf' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3 with ezdxf is not installed";
  Folder.Write("read.py", R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print(doc.dxfversion, len(auditor.errors), len(auditor.fixes))
insert = doc.modelspace().query("INSERT")[0]
print(insert.dxf.name, insert.dxf.xscale, insert.dxf.yscale, insert.dxf.zscale)
for solid in doc.blocks[insert.dxf.name].query("SOLID"):
    print(solid.dxf.color, *[c for v in (solid.dxf.vtx0, solid.dxf.vtx1, solid.dxf.vtx2, solid.dxf.vtx3) for c in (v.x, v.y)])
)");
  const std::string Text = "Sheet A-101 rev.3";
  TQRCodeGenerator Symbol;
  SymbolOf(Symbol, u"Sheet A-101 rev.3", ecoM);
  for (const char* Options : {"--block-name SHEET_A101 --scale 0.5", "--merge --background --block-name SHEET_A101 --scale 0.5"}) {
    const std::string File = WriteDxf(Options, Text);
    ASSERT_EQ(Run(std::string(ORVANE_PYTHON3) + " '" + (Folder / "read.py").string() + "' '" + File + "' > '" +
                  (Folder / "read.txt").string() + "' 2>&1"),
              0)
        << Folder.Read("read.txt");
    std::istringstream Out(Folder.Read("read.txt"));
    std::string Version, Name;
    int Errors = -1, Fixes = -1;
    double Scale[3] = {};
    Out >> Version >> Errors >> Fixes >> Name >> Scale[0] >> Scale[1] >> Scale[2];
    EXPECT_EQ(Version, "AC1009");
    EXPECT_EQ(Errors, 0) << Options;
    EXPECT_EQ(Fixes, 0) << Options;
    EXPECT_EQ(Name, "SHEET_A101");
    EXPECT_EQ(Scale[0], 0.5);
    EXPECT_EQ(Scale[2], 0.5);
    std::vector<testing::SolidPoints> Dark;
    int Color = 0, White = 0;
    testing::SolidPoints S{};
    while (Out >> Color >> S.Corners[0][0] >> S.Corners[0][1] >> S.Corners[1][0] >> S.Corners[1][1] >> S.Corners[2][0] >>
           S.Corners[2][1] >> S.Corners[3][0] >> S.Corners[3][1])
      (Color == 250 ? (Dark.push_back(S), 0) : ++White);
    EXPECT_EQ(White, std::string(Options).find("--background") != std::string::npos ? 1 : 0);
    const ModuleGrid Drawn = testing::Covered(Dark, Symbol.Rows(), Symbol.Columns());
    EXPECT_EQ(Drawn, testing::GridOf(Symbol)) << Options;
    EXPECT_TRUE(testing::GridCarries(Drawn, Text));
  }
}

// A grey PGM (P5) image as pdftoppm writes it.
bool ReadPgm(const std::string& Bytes, int& Width, int& Height, std::vector<unsigned char>& Grey) {
  std::istringstream In(Bytes);
  std::string Magic;
  int Maximum = 0;
  In >> Magic >> Width >> Height >> Maximum;
  In.get();
  if (Magic != "P5" || Maximum != 255 || Width <= 0 || Height <= 0) return false;
  Grey.resize(static_cast<std::size_t>(Width) * Height);
  In.read(reinterpret_cast<char*>(Grey.data()), static_cast<std::streamsize>(Grey.size()));
  return In.gcount() == static_cast<std::streamsize>(Grey.size());
}

// LibreCAD prints the drawing to PDF, in colour and in monochrome, and zbar reads the text off
// the printed page.
TEST_F(DxfReaders, LibreCADPrintsASymbolThatReads) {
  if (std::string(ORVANE_LIBRECAD).empty() || std::string(ORVANE_PDFTOPPM).empty())
    GTEST_SKIP() << "librecad or pdftoppm is not installed";
  const std::string Text = "QR 図面 DWG-42 改訂B";
  for (const char* Geometry : {"", "--merge"})
    for (const char* Print : {"", "-m"}) {
      const std::string File = WriteDxf(Geometry, Text);
      std::filesystem::remove(Folder / "qr.pdf");
      ASSERT_EQ(Run("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + Folder.Path().string() + "' " +
                    std::string(ORVANE_LIBRECAD) + " dxf2pdf -c " + Print + " '" + File + "' > /dev/null 2>&1"),
                0);
      ASSERT_TRUE(Folder.Exists("qr.pdf")) << Geometry << " " << Print;
      ASSERT_EQ(Run(std::string(ORVANE_PDFTOPPM) + " -r 200 -gray '" + (Folder / "qr.pdf").string() + "' '" +
                    (Folder / "page").string() + "'"),
                0);
      int Width = 0, Height = 0;
      std::vector<unsigned char> Grey;
      ASSERT_TRUE(ReadPgm(Folder.Read("page-1.pgm"), Width, Height, Grey));
      EXPECT_EQ(testing::DecodeImage(Width, Height, Grey), std::vector<std::string>{Text}) << Geometry << " " << Print;
    }
}

}  // namespace
}  // namespace orvane::cad
