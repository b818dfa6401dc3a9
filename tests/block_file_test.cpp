#include "cad/block_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <sstream>

#include "cad/block_geometry.h"
#include "cad/kept_code.h"
#include "cad/sim/lisp_reader.h"
#include "support/symbol_helpers.h"

namespace orvane::cad {
namespace {

std::vector<std::string> LinesOf(const std::string& Bytes) {
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  for (std::size_t End; (End = Bytes.find("\r\n", Start)) != std::string::npos; Start = End + 2)
    Lines.push_back(Bytes.substr(Start, End - Start));
  EXPECT_EQ(Start, Bytes.size()) << "the last line must end with CR LF";
  return Lines;
}

TEST(BlockFile, VersionOneSymbolLineByLine) {
  TQRCodeGenerator Symbol;
  Symbol.SetForcedVersion(1);
  Symbol.SetData(u"HELLO");
  Symbol.SetErrorCorrectionOrdinal(ecoM);
  const std::vector<std::string> Lines = LinesOf(BlockFileBytes(Symbol, u"QR_HELLO"));

  int Dark = 0;
  for (int Row = 0; Row < Symbol.Rows(); ++Row)
    for (int Column = 0; Column < Symbol.Columns(); ++Column) Dark += Symbol.IsBlack(Row, Column);
  ASSERT_EQ(Lines.size(), 5u + Dark + 1);
  EXPECT_EQ(Lines[0], ";;(defun makeQRblock(  / bk wh black white elast elast2)");
  EXPECT_EQ(Lines[1], "  (setq bk 250 black 0 wh 255 white  16777215)");
  EXPECT_EQ(Lines[2], "  (regapp \"ORVANE\")");
  EXPECT_EQ(Lines[3],
            "  (entmake (list (cons 0 \"BLOCK\") (cons 2 \"QR_HELLO\") (cons 8 \"0\") (cons 10 (list 0.0 0.0 0.0)) "
            "(cons 70 0)))");
  // The first entity carries the kept code.
  EXPECT_EQ(Lines[4],
            "  (entmake (list (cons 0 \"SOLID\") (cons 8 \"0\") (cons 62 wh)(cons 420 white)(cons 10 (list 0.0 0.0 "
            "0.0)) (cons 11 (list 29.0 0.0 0.0)) (cons 12 (list 0.0 -29.0 0.0)) (cons 13 (list 29.0 -29.0 0.0)) "
            "'(-3 (\"ORVANE\" (1000 . \"FORMAT\") (1070 . 1) (1000 . \"VERSION\") (1070 . 1) (1000 . \"LEVEL\") "
            "(1000 . \"M\") (1000 . \"ENCODING\") (1070 . 0) (1000 . \"QUIETZONE\") (1070 . 4) (1000 . \"GEOMETRY\") "
            "(1000 . \"modules\") (1000 . \"MODULE\") (1040 . 1.0) (1000 . \"BACKGROUND\") (1070 . 1) "
            "(1000 . \"TEXT\") (1002 . \"{\") (1000 . \"HELLO\") (1002 . \"}\")))))");
  EXPECT_EQ(Lines[5],
            "  (entmake (list (cons 0 \"SOLID\") (cons 8 \"0\") (cons 62 bk) (cons 420 black) (cons 10 (list 4.0 -4.0 "
            "0.0)) (cons 11 (list 5.0 -4.0 0.0)) (cons 12 (list 4.0 -5.0 0.0)) (cons 13 (list 5.0 -5.0 0.0))))");
  // Columns left to right, rows top to bottom within a column.
  EXPECT_NE(Lines[6].find("(cons 10 (list 4.0 -5.0 0.0))"), std::string::npos);
  EXPECT_EQ(Lines.back(), "  (entmake (list (cons 0 \"ENDBLK\")))");
}

// The HATCH of a ring with a hole: its groups in the order of the drawing format, one line per
// boundary path, the dark area's path external and counter-clockwise, the hole's clockwise.
TEST(BlockFile, HatchOfARingLineByLine) {
  KeptCode Ring;
  Ring.Text = u"R";
  Ring.Geometry = BlockGeometry::Hatch;
  BlockFileWriter Writer(u"R", Ring);
  Writer.AddHatch(DarkOutline(3, 3, {1, 1, 1, 1, 0, 1, 1, 1, 1}));
  Writer.Finish();
  EXPECT_EQ(Writer.Entities(), 1);
  const std::vector<std::string> Lines = LinesOf(Writer.Bytes());
  ASSERT_EQ(Lines.size(), 9u);
  EXPECT_EQ(Lines[4],
            "  (entmake (list (cons 0 \"HATCH\") (cons 100 \"AcDbEntity\") (cons 8 \"0\") (cons 62 bk) (cons 420 black) "
            "(cons 100 \"AcDbHatch\") (cons 10 (list 0.0 0.0 0.0)) (cons 210 (list 0.0 0.0 1.0)) (cons 2 \"SOLID\") "
            "(cons 70 1) (cons 71 0) (cons 91 2)");
  EXPECT_EQ(Lines[5],
            "    (cons 92 3) (cons 72 0) (cons 73 1) (cons 93 4) (cons 10 (list 0.0 0.0)) (cons 10 (list 0.0 -3.0)) "
            "(cons 10 (list 3.0 -3.0)) (cons 10 (list 3.0 0.0)) (cons 97 0)");
  EXPECT_EQ(Lines[6],
            "    (cons 92 2) (cons 72 0) (cons 73 1) (cons 93 4) (cons 10 (list 1.0 -1.0)) (cons 10 (list 2.0 -1.0)) "
            "(cons 10 (list 2.0 -2.0)) (cons 10 (list 1.0 -2.0)) (cons 97 0)");
  EXPECT_EQ(Lines[7], "    (cons 75 0) (cons 76 1) (cons 98 0) " + XDataLispList(XDataGroups(Ring)) + "))");
  EXPECT_EQ(Lines[8], "  (entmake (list (cons 0 \"ENDBLK\")))");
}

TEST(BlockFile, CoordinatesUseAFullStopAndNeverMinusZero) {
  const struct {
    double Value;
    const char* Text;
  } Cases[] = {{0.0, "0.0"}, {-0.0, "0.0"}, {-4, "-4.0"}, {29, "29.0"}, {-185, "-185.0"}, {1.25, "1.2"}};
  // Whatever the locale says about decimal separators.
  const char* Previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string Saved = Previous ? Previous : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (const auto& C : Cases) EXPECT_EQ(FormatCoordinate(C.Value), C.Text) << C.Value;
  std::setlocale(LC_NUMERIC, Saved.c_str());
}

TEST(BlockFile, QuotesAndBackslashesInTheNameStayInsideTheString) {
  // The window never writes such a name; should one get through, the file still reads as
  // intended and it is the CAD that refuses the name, not a broken string.
  BlockFileWriter Writer(u"QR_\"a\\b\" (cons 2 \"X", KeptCode());
  Writer.AddBackground(1, 1);
  Writer.Finish();
  EXPECT_NE(Writer.Bytes().find("(cons 2 \"QR_\\\"a\\\\b\\\" (cons 2 \\\"X\")"), std::string::npos);
  std::u16string Text;
  for (const std::u16string& Line : Writer.Lines()) Text += Line + u"\r\n";
  sim::Drawing Drawing;
  const std::optional<sim::LoadError> Error = sim::LoadLispText(Text, Drawing);
  ASSERT_TRUE(Error);
  EXPECT_EQ(Error->Line, 4);
  EXPECT_EQ(Error->Column, 3);
  EXPECT_EQ(Error->Message, "entmake answers nil: the CAD refuses the block name");
}

// The window's file guards its block by its load's stop file, so that an insertion that gives
// the load up can stop it: with the stop file there the load defines nothing, without it the
// block as ever, as when the user loads the file by hand. A file written without a stop file
// (orvane-qr's) has no guard.
TEST(BlockFile, AGuardedFileDefinesItsBlockOnlyWhileNoStopFileIsThere) {
  TQRCodeGenerator Symbol;
  Symbol.SetData(u"HELLO");
  const std::filesystem::path Stop =
      std::filesystem::temp_directory_path() / "orvane files" / "makeQRCode.0123456789ABCDEF.stop";
  BlockFileWriter Writer(u"QR_HELLO", KeptCodeOf(Symbol, BlockStyle{}), Stop);
  Writer.AddBackground(Symbol.Columns(), Symbol.Rows());
  for (const ModuleRectangle& Rectangle : DarkRectangles(Symbol, BlockGeometry::Modules))
    Writer.AddDark(RectangleSolid(Rectangle));
  Writer.Finish();
  const std::string Plain = BlockFileBytes(Symbol, u"QR_HELLO");
  EXPECT_EQ(Plain.find("findfile"), std::string::npos);

  std::vector<std::string> Expected = LinesOf(Plain);
  Expected.insert(Expected.begin() + 2, "  (if (not (findfile \"" + Stop.generic_string() + "\")) (progn");
  Expected.push_back("  ))");
  EXPECT_EQ(LinesOf(Writer.Bytes()), Expected);

  sim::Drawing Loaded;
  ASSERT_FALSE(sim::LoadLispText(std::u16string(Plain.begin(), Plain.end()), Loaded));
  for (const bool There : {false, true}) {
    SCOPED_TRACE(There ? "the stop file there" : "no stop file");
    sim::Drawing Drawing;
    std::vector<std::u16string> Asked;
    const std::optional<sim::LoadError> Error =
        sim::LoadLispText(std::u16string(Writer.Bytes().begin(), Writer.Bytes().end()), Drawing,
                          [&](const std::u16string& Path) {
                            Asked.push_back(Path);
                            return There;
                          });
    ASSERT_FALSE(Error) << Error->Message;
    EXPECT_EQ(Asked, std::vector<std::u16string>{Stop.generic_u16string()});
    if (There) {
      EXPECT_TRUE(Drawing.Blocks.empty());
      EXPECT_TRUE(Drawing.Applications.empty());
    } else {
      EXPECT_TRUE(Drawing.Blocks == Loaded.Blocks);
    }
  }
}

// AutoLISP takes forward slashes in a path; a quote stays inside the string.
TEST(BlockFile, TheStopFileGoesInWithForwardSlashes) {
  EXPECT_EQ(StopGuardStart(std::filesystem::path(u"C:\\Orvane \"x\"\\makeQRCode.1.stop")),
            "  (if (not (findfile \"C:/Orvane \\\"x\\\"/makeQRCode.1.stop\")) (progn\r\n");
}

TEST(BlockFile, AnEmptySymbolHasABackgroundOfZeroSize) {
  TQRCodeGenerator Empty;  // nothing encoded: Rows and Columns are 0
  const std::vector<std::string> Lines = LinesOf(BlockFileBytes(Empty, u"QR_"));
  ASSERT_EQ(Lines.size(), 6u);
  EXPECT_NE(Lines[4].find("(cons 10 (list 0.0 0.0 0.0)) (cons 11 (list 0.0 0.0 0.0)) (cons 12 (list 0.0 0.0 0.0)) "
                          "(cons 13 (list 0.0 0.0 0.0)) '(-3"),
            std::string::npos);
}

TEST(BlockFile, TheBlockDecodesBackToTheText) {
  TQRCodeGenerator Symbol;
  Symbol.SetData(u"図面 DWG-42 改訂B");
  Symbol.SetErrorCorrectionOrdinal(ecoQ);
  sim::Drawing Drawing;
  const std::string Bytes = BlockFileBytes(Symbol, u"QR_x");
  ASSERT_FALSE(sim::LoadLispText(std::u16string(Bytes.begin(), Bytes.end()), Drawing));  // ASCII only
  const sim::BlockDefinition& Block = Drawing.Blocks.at(u"QR_x");
  EXPECT_EQ(sim::Rasterize(Block).size(), static_cast<std::size_t>(Symbol.Rows()));
  EXPECT_TRUE(testing::GridCarries(sim::Rasterize(Block), "図面 DWG-42 改訂B"));
}

// The simulated CAD keeps the kept code on the block's first entity, whatever the geometry, and
// hands it back as entget would; the code read from it is the one the file was written with.
TEST(BlockFile, TheFirstEntityKeepsTheText) {
  TQRCodeGenerator Symbol;
  Symbol.SetData(u"C:\\drawings\\A-101\r\n\t\"図面\" \U0001F600");
  Symbol.SetErrorCorrectionOrdinal(ecoH);
  const BlockStyle Styles[] = {{BlockGeometry::Modules, false},
                               {BlockGeometry::Merged, true},
                               {BlockGeometry::Hatch, false},
                               {BlockGeometry::Hatch, true}};
  for (const BlockStyle& Style : Styles) {
    SCOPED_TRACE(std::to_string(int(Style.Geometry)) + (Style.Background ? " with background" : ""));
    const std::string Bytes = BlockFileBytes(Symbol, u"QR_K", Style);
    sim::Drawing Drawing;
    const std::optional<sim::LoadError> Error = sim::LoadLispText(std::u16string(Bytes.begin(), Bytes.end()), Drawing);
    ASSERT_FALSE(Error) << Error->Message;
    const std::vector<sim::Solid>& Entities = Drawing.Blocks.at(u"QR_K").Solids;
    EXPECT_EQ(sim::EntityXData(Entities[0], KeptCodeApplication), XDataGroups(KeptCodeOf(Symbol, Style)));
    EXPECT_EQ(ReadKeptCode(sim::EntityXData(Entities[0], KeptCodeApplication)).Code, KeptCodeOf(Symbol, Style));
    for (std::size_t I = 1; I < Entities.size(); ++I) EXPECT_TRUE(Entities[I].XData.empty()) << I;
  }
}

}  // namespace
}  // namespace orvane::cad
