#include "cad/sim/lisp_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace orvane::cad::sim {
namespace {

const std::u16string Good =
    u";; comment\r\n"
    u"  (setq bk 250 black 0 wh 255 white  16777215)\r\n"
    u"  (entmake (list (cons 0 \"BLOCK\") (cons 2 \"B\") (cons 8 \"0\") (cons 10 (list 0.0 0.0 0.0)) (cons 70 0)))\r\n"
    u"  (entmake (list (cons 0 \"SOLID\") (cons 8 \"0\") (cons 62 bk) (cons 420 black) (cons 10 (list 1.0 -1.0 0.0)) "
    u"(cons 11 (list 2.0 -1.0 0.0)) (cons 12 (list 1.0 -2.0 0.0)) (cons 13 (list 2.0 -2.0 0.0))))\r\n"
    u"  (entmake (list (cons 0 \"ENDBLK\")))\r\n";

TEST(LispReader, BuildsTheBlockAndDefinesItAnew) {
  Drawing D;
  ASSERT_FALSE(LoadLispText(Good, D));
  const BlockDefinition& Block = D.Blocks.at(u"B");
  ASSERT_EQ(Block.Solids.size(), 1u);
  EXPECT_EQ(Block.Solids[0].Corners[3], (Point3{2, -2, 0}));
  EXPECT_EQ(Block.Solids[0].ColorIndex, 250);
  EXPECT_EQ(Block.Solids[0].TrueColor, 0);
  EXPECT_EQ(Block.Solids[0].Layer, u"0");
  ASSERT_FALSE(LoadLispText(Good, D));
  EXPECT_EQ(D.Blocks.at(u"B").Solids.size(), 1u);
}

// A BLOCK, and a SOLID with its corners in Z order and the given groups, for the cases below.
const std::u16string BlockB =
    u"(entmake (list (cons 0 \"BLOCK\") (cons 2 \"B\") (cons 10 (list 0.0 0.0 0.0))))\r\n";
std::u16string SolidWith(const std::u16string& Groups) {
  return u"(entmake (list (cons 0 \"SOLID\") (cons 8 \"0\") " + Groups +
         u" (cons 10 (list 1.0 -1.0 0.0)) (cons 11 (list 2.0 -1.0 0.0)) (cons 12 (list 1.0 -2.0 0.0))"
         u" (cons 13 (list 2.0 -2.0 0.0))))\r\n";
}

// A block of one SOLID whose entmake list ends with the -3 list, after (regapp "ORVANE")
// unless Registered is false.
std::u16string KeptSolid(const std::u16string& XData, bool Registered = true) {
  return std::u16string(Registered ? u"(regapp \"ORVANE\")\r\n" : u"\r\n") + BlockB +
         u"(entmake (list (cons 0 \"SOLID\") (cons 8 \"0\") (cons 10 (list 1.0 -1.0 0.0)) (cons 11 (list 2.0 -1.0 0.0))"
         u" (cons 12 (list 1.0 -2.0 0.0)) (cons 13 (list 2.0 -2.0 0.0)) " +
         XData + u"))\r\n(entmake (list (cons 0 \"ENDBLK\")))\r\n";
}

TEST(LispReader, KeepsTheExtendedDataOfARegisteredApplication) {
  Drawing D;
  const std::optional<LoadError> Error = LoadLispText(
      KeptSolid(u"'(-3 (\"ORVANE\" (1000 . \"C:\\\\x \\\"q\\\"\") (1070 . -3) (1040 . 2.5) (1002 . \"{\") (1002 . \"}\")))"), D);
  ASSERT_FALSE(Error) << Error->Message;
  EXPECT_EQ(EntityXData(D.Blocks.at(u"B").Solids[0], "ORVANE"),
            (std::vector<XDataGroup>{
                {1001, "ORVANE"}, {1000, "C:\\x \"q\""}, {1070, "-3"}, {1040, "2.5"}, {1002, "{"}, {1002, "}"}}));
  EXPECT_TRUE(EntityXData(D.Blocks.at(u"B").Solids[0], "OTHER").empty());
  EXPECT_TRUE(D.Applications.count("ORVANE"));
}

// What the CAD refuses as extended data makes entmake answer nil, and the block is not defined.
TEST(LispReader, ExtendedDataTheCadRefusesFailsTheBlock) {
  const std::u16string Long(256, u'x'), Part(250, u'x');
  std::u16string TooMuch;
  for (int I = 0; I < 66; ++I) TooMuch += u" (1000 . \"" + Part + u"\")";
  const struct {
    const char* Name;
    std::u16string Text;
    const char* Message;
  } Cases[] = {
      {"not registered", KeptSolid(u"'(-3 (\"ORVANE\" (1070 . 1)))", false), "is not registered"},
      {"another application", KeptSolid(u"'(-3 (\"OTHER\" (1070 . 1)))"), "is not registered"},
      {"string of 256 bytes", KeptSolid(u"'(-3 (\"ORVANE\" (1000 . \"" + Long + u"\")))"), "longer than 255 bytes"},
      {"more than 16 KB", KeptSolid(u"'(-3 (\"ORVANE\"" + TooMuch + u"))"), "more than 16 KB"},
      {"no dot", KeptSolid(u"'(-3 (\"ORVANE\" (1070 1)))"), "malformed -3 list"},
      {"text for a number", KeptSolid(u"'(-3 (\"ORVANE\" (1070 . \"1\")))"), "malformed -3 list"},
      {"number for a text", KeptSolid(u"'(-3 (\"ORVANE\" (1000 . 1)))"), "malformed -3 list"},
      {"1070 out of range", KeptSolid(u"'(-3 (\"ORVANE\" (1070 . 40000)))"), "not a whole number in range"},
      {"list left open", KeptSolid(u"'(-3 (\"ORVANE\" (1002 . \"{\")))"), "left open"},
      {"no application", KeptSolid(u"'(-3)"), "malformed -3 list"},
      {"code out of range", KeptSolid(u"'(-3 (\"ORVANE\" (999 . \"x\")))"), "malformed -3 list"},
  };
  for (const auto& C : Cases) {
    Drawing D;
    const std::optional<LoadError> Error = LoadLispText(C.Text, D);
    ASSERT_TRUE(Error) << C.Name;
    EXPECT_NE(Error->Message.find("entmake answers nil"), std::string::npos) << C.Name << ": " << Error->Message;
    EXPECT_NE(Error->Message.find(C.Message), std::string::npos) << C.Name << ": " << Error->Message;
    EXPECT_EQ(Error->Line, 3) << C.Name;
    EXPECT_TRUE(D.Blocks.empty()) << C.Name;
  }
}

TEST(LispReader, AnythingElseIsALoadErrorAtItsPlace) {
  struct Case {
    std::u16string Text;
    int Line, Column;
  };
  const Case Cases[] = {
      {u"(entmake (list (cons 0 \"BLOCK\")", 1, 10},                    // unbalanced
      {u"\r\n  (command \"LINE\")", 2, 3},                                  // unknown function
      {u"(setq a \"x)", 1, 9},                                              // unterminated string
      {u"(entmake (list (cons 0 \"SOLID\")))", 1, 1},                     // outside a block
      {u"(entmake (list (cons 0 \"BLOCK\") (cons 2 \"B\") (cons 10 (list 0.0 0.0 0.0))))", 1, 1},  // no ENDBLK
      {u"(entmake (list (cons 0 \"BLOCK\") (cons 2 \"B\") (cons 10 (list 0.0 0.0 0.0))))\r\n"
       u"(entmake (list (cons 0 \"SOLID\") (cons 8 \"0\") (cons 62 nope)))", 2, 55},  // unbound symbol
      {u"(entmake (list (cons 0 \"BLOCK\") (cons 2 \"B\")))", 1, 1},      // no base point
      {u"(entmake (list (cons 0 \"LINE\")))", 1, 1},
      {u"(setq a 1.0.0)", 1, 9},
      {u"(entmake (list (cons 0 \"BLOCK\") (cons 2 \"\\n\")))", 1, 42},  // unknown escape
      // What the CAD answers with nil: a name it refuses, a SOLID whose corners run round.
      {u"\r\n (entmake (list (cons 0 \"BLOCK\") (cons 2 \"QR_id=42\") (cons 10 (list 0.0 0.0 0.0))))", 2, 2},
      {u"(entmake (list (cons 0 \"BLOCK\") (cons 2 \"\") (cons 10 (list 0.0 0.0 0.0))))", 1, 1},
      {u"(entmake (list (cons 0 \"BLOCK\") (cons 2 \"B\") (cons 10 (list 0.0 0.0 0.0))))\r\n"
       u"(entmake (list (cons 0 \"SOLID\") (cons 8 \"0\") (cons 10 (list 1.0 -1.0 0.0)) (cons 11 (list 2.0 -1.0 0.0)) "
       u"(cons 12 (list 2.0 -2.0 0.0)) (cons 13 (list 1.0 -2.0 0.0))))", 2, 1},
      // Inputs that once crashed the reader: numbers past the range of their group, and lists
      // nested deeper than the stack holds.
      {u"(entmake(list(cons 7777777770 0)))", 1, 20},
      {u"(entmake (list (cons -1 0)))", 1, 22},
      {u"(entmake (list (cons 1072 0)))", 1, 22},
      {BlockB + SolidWith(u"(cons 62 99999999999)"), 2, 1},
      {BlockB + SolidWith(u"(cons 62 -1)"), 2, 1},
      {BlockB + u"(setq c 2.5)\r\n" + SolidWith(u"(cons 62 c)"), 3, 1},
      {BlockB + SolidWith(u"(cons 420 99999999999999999999)"), 2, 1},
      {BlockB + SolidWith(u"(cons 420 16777216)"), 2, 1},
      {std::u16string(50000, u'('), 1, 33},
      {u";\n" + std::u16string(40, u'(') + std::u16string(40, u')'), 2, 33},
  };
  for (const Case& C : Cases) {
    Drawing D;
    D.Blocks[u"Old"] = {};
    const std::optional<LoadError> Error = LoadLispText(C.Text, D);
    ASSERT_TRUE(Error) << std::string(C.Text.begin(), C.Text.begin() + std::min<std::size_t>(C.Text.size(), 120));
    EXPECT_EQ(Error->Line, C.Line) << Error->Message;
    EXPECT_EQ(Error->Column, C.Column) << Error->Message;
    EXPECT_EQ(D.Blocks.size(), 1u);  // a block whose ENDBLK did not come is not defined
  }
}

// A load carries out one form at a time, as AutoLISP's load does: a block is defined when its
// ENDBLK comes, and an error ends the load there, what the forms before it did kept.
TEST(LispReader, ALoadGoesFormByFormAndAnErrorKeepsWhatCameBefore) {
  const std::u16string EndBlock = u"(entmake (list (cons 0 \"ENDBLK\")))\r\n";
  const std::u16string BlockC = u"(entmake (list (cons 0 \"BLOCK\") (cons 2 \"C\") (cons 10 (list 0.0 0.0 0.0))))\r\n";
  const std::u16string Text = BlockB + SolidWith(u"(cons 62 1)") + EndBlock + BlockC + SolidWith(u"(cons 62 nope)") + EndBlock;
  Drawing D;
  LispLoad Load(Text, D);
  for (int Form = 1; Form <= 2; ++Form) {
    ASSERT_FALSE(Load.Step());
    EXPECT_FALSE(Load.Done());
    EXPECT_TRUE(D.Blocks.empty()) << "B defined before its ENDBLK, at form " << Form;
  }
  ASSERT_FALSE(Load.Step());
  EXPECT_EQ(D.Blocks.count(u"B"), 1u);
  ASSERT_FALSE(Load.Step());  // C's BLOCK
  const std::optional<LoadError> Error = Load.Step();
  ASSERT_TRUE(Error);
  EXPECT_EQ(Error->Line, 5);
  EXPECT_TRUE(Load.Done());
  EXPECT_FALSE(Load.Step());
  EXPECT_EQ(D.Blocks.count(u"B"), 1u) << "the error took back what came before it";
  EXPECT_EQ(D.Blocks.count(u"C"), 0u);

  // The same at once.
  Drawing AtOnce;
  EXPECT_EQ(LoadLispText(Text, AtOnce)->Line, 5);
  EXPECT_TRUE(AtOnce.Blocks == D.Blocks);
}

// (if (not (findfile path)) (progn ...)): the forms only while no file is at the full path, the
// file looked for when the guard's turn comes, each form then in a turn of its own.
TEST(LispReader, AGuardCarriesOutItsFormsOnlyWhileNoFileIsAtItsPath) {
  const std::u16string Stop =
      (std::filesystem::temp_directory_path() / "orvane" / "makeQRCode.0123456789ABCDEF.stop").generic_u16string();
  const std::u16string Guarded = u"(setq bk 250)\r\n(if (not (findfile \"" + Stop + u"\")) (progn\r\n(regapp \"ORVANE\")\r\n" +
                                 BlockB + SolidWith(u"(cons 62 bk)") + u"(entmake (list (cons 0 \"ENDBLK\")))\r\n))\r\n";
  std::vector<std::u16string> Asked;
  bool StopThere = false;
  const FileLookup Lookup = [&](const std::u16string& Path) {
    Asked.push_back(Path);
    return StopThere;
  };
  for (const bool There : {false, true}) {
    SCOPED_TRACE(There ? "the stop file there" : "no stop file");
    Drawing D;
    Asked.clear();
    StopThere = There;
    LispLoad Load(Guarded, D, Lookup);
    ASSERT_FALSE(Load.Step());  // the setq
    EXPECT_TRUE(Asked.empty());
    ASSERT_FALSE(Load.Step());  // the guard
    EXPECT_EQ(Asked, std::vector<std::u16string>{Stop});
    EXPECT_EQ(Load.Done(), There);
    // A stop file that comes after the guard's turn stops nothing of what it let through.
    StopThere = true;
    int Steps = 0;
    while (!Load.Done()) {
      ASSERT_FALSE(Load.Step());
      ++Steps;
    }
    EXPECT_EQ(Steps, There ? 0 : 4);
    EXPECT_EQ(D.Blocks.count(u"B"), There ? 0u : 1u);
    EXPECT_EQ(D.Applications.count("ORVANE"), There ? 0u : 1u);
    EXPECT_EQ(Asked.size(), 1u);
  }

  // The guards read here and nothing like them.
  const struct {
    std::u16string Text;
    int Line, Column;
  } Refused[] = {
      {u"(if (not (findfile \"makeQRCode.stop\")) (progn))", 1, 20},  // no full path
      {u"(if (findfile \"/x.stop\") (progn))", 1, 1},
      {u"(if (not (findfile \"/x.stop\")) (regapp \"ORVANE\"))", 1, 1},
      {u"(progn (regapp \"ORVANE\"))", 1, 1},
      {u"(if (not (findfile \"" + Stop + u"\")) (progn\r\n(command \"LINE\")))", 2, 1},
  };
  for (const auto& C : Refused) {
    Drawing D;
    const std::optional<LoadError> Error = LoadLispText(C.Text, D, [](const std::u16string&) { return false; });
    ASSERT_TRUE(Error) << std::string(C.Text.begin(), C.Text.end());
    EXPECT_EQ(Error->Line, C.Line) << Error->Message;
    EXPECT_EQ(Error->Column, C.Column) << Error->Message;
  }
}

TEST(LispReader, TheEndsOfEachRangeStillLoad) {
  Drawing D;
  const std::u16string Ends = BlockB + SolidWith(u"(cons 62 256) (cons 420 16777215)") + SolidWith(u"(cons 62 0) (cons 420 0)") +
                              u"(entmake (list (cons 0 \"ENDBLK\")))";
  ASSERT_FALSE(LoadLispText(Ends, D));
  EXPECT_EQ(D.Blocks.at(u"B").Solids[0].TrueColor, 0xFFFFFF);
  EXPECT_EQ(D.Blocks.at(u"B").Solids[0].ColorIndex, 256);
}

// A HATCH of a ring of modules, 3 x 3 with a hole, written as the block file writes it, its
// parts given so that each case below changes one.
struct HatchParts {
  std::u16string Head = u"(cons 0 \"HATCH\") (cons 100 \"AcDbEntity\") (cons 8 \"0\") (cons 62 bk) (cons 420 black) "
                        u"(cons 100 \"AcDbHatch\") (cons 10 (list 0.0 0.0 0.0)) (cons 210 (list 0.0 0.0 1.0)) "
                        u"(cons 2 \"SOLID\") (cons 70 1) (cons 71 0) (cons 91 2)";
  std::u16string Outer = u"(cons 92 3) (cons 72 0) (cons 73 1) (cons 93 4) (cons 10 (list 0.0 0.0)) "
                         u"(cons 10 (list 0.0 -3.0)) (cons 10 (list 3.0 -3.0)) (cons 10 (list 3.0 0.0)) (cons 97 0)";
  std::u16string Hole = u"(cons 92 2) (cons 72 0) (cons 73 1) (cons 93 4) (cons 10 (list 1.0 -1.0)) "
                        u"(cons 10 (list 2.0 -1.0)) (cons 10 (list 2.0 -2.0)) (cons 10 (list 1.0 -2.0)) (cons 97 0)";
  std::u16string Tail = u"(cons 75 0) (cons 76 1) (cons 98 0)";

  std::u16string File() const {
    return u"(setq bk 250 black 0)\r\n" + BlockB + u"(entmake (list " + Head + u"\r\n " + Outer + u"\r\n " + Hole +
           u"\r\n " + Tail + u"))\r\n(entmake (list (cons 0 \"ENDBLK\")))\r\n";
  }
};

std::u16string Replaced(std::u16string Text, const std::u16string& What, const std::u16string& With) {
  const std::size_t At = Text.find(What);
  EXPECT_NE(At, std::u16string::npos) << std::string(What.begin(), What.end());
  if (At != std::u16string::npos) Text.replace(At, What.size(), With);
  return Text;
}

TEST(LispReader, AHatchIsFilledEvenOdd) {
  Drawing D;
  const std::optional<LoadError> Error = LoadLispText(HatchParts{}.File(), D);
  ASSERT_FALSE(Error) << Error->Message;
  const BlockDefinition& Block = D.Blocks.at(u"B");
  ASSERT_EQ(Block.Live().size(), 1u);
  EXPECT_EQ(Block.Solids[0].HatchLoops.size(), 2u);
  EXPECT_EQ(Block.Solids[0].TrueColor, 0);
  const std::vector<std::vector<bool>> Ring{{true, true, true}, {true, false, true}, {true, true, true}};
  EXPECT_EQ(Rasterize(Block), Ring);

  // An open path whose last vertex is its first closes all the same.
  HatchParts Open;
  Open.Hole = Replaced(Replaced(Open.Hole, u"(cons 73 1) (cons 93 4)", u"(cons 73 0) (cons 93 5)"), u" (cons 97 0)",
                       u" (cons 10 (list 1.0 -1.0)) (cons 97 0)");
  ASSERT_FALSE(LoadLispText(Open.File(), D));
  EXPECT_EQ(Rasterize(D.Blocks.at(u"B")), Ring);
}

// What a CAD answers with nil, each at the HATCH's entmake.
TEST(LispReader, AHatchTheCadCannotBuildIsRefused) {
  const struct {
    const char* Fault;
    std::u16string HatchParts::*Part;
    std::u16string What, With;
  } Cases[] = {
      {"no subclass marker of the hatch", &HatchParts::Head, u"(cons 100 \"AcDbHatch\") ", u""},
      {"pattern name after the solid fill flag", &HatchParts::Head, u"(cons 2 \"SOLID\") (cons 70 1)",
       u"(cons 70 1) (cons 2 \"SOLID\")"},
      {"a pattern fill", &HatchParts::Head, u"(cons 70 1)", u"(cons 70 0)"},
      {"more paths announced than given", &HatchParts::Head, u"(cons 91 2)", u"(cons 91 3)"},
      {"fewer paths announced than given", &HatchParts::Head, u"(cons 91 2)", u"(cons 91 1)"},
      {"more vertices announced than given", &HatchParts::Outer, u"(cons 93 4)", u"(cons 93 5)"},
      {"fewer vertices announced than given", &HatchParts::Outer, u"(cons 93 4)", u"(cons 93 3)"},
      {"an open path", &HatchParts::Outer, u"(cons 73 1)", u"(cons 73 0)"},
      {"a path that is not a polyline", &HatchParts::Hole, u"(cons 92 2)", u"(cons 92 1)"},
      {"no source object count", &HatchParts::Hole, u" (cons 97 0)", u""},
      {"no seed point count", &HatchParts::Tail, u" (cons 98 0)", u""},
      {"seed points announced but not given", &HatchParts::Tail, u"(cons 98 0)", u"(cons 98 1)"},
      {"a group left over", &HatchParts::Tail, u"(cons 98 0)", u"(cons 98 0) (cons 62 bk)"},
      {"a style other than odd parity", &HatchParts::Tail, u"(cons 75 0)", u"(cons 75 1)"},
  };
  for (const auto& C : Cases) {
    HatchParts Parts;
    Parts.*C.Part = Replaced(Parts.*C.Part, C.What, C.With);
    Drawing D;
    const std::optional<LoadError> Error = LoadLispText(Parts.File(), D);
    ASSERT_TRUE(Error) << C.Fault;
    EXPECT_NE(Error->Message.find("entmake answers nil: HATCH"), std::string::npos) << C.Fault << ": " << Error->Message;
    EXPECT_TRUE(D.Blocks.empty()) << C.Fault;
  }
}

}  // namespace
}  // namespace orvane::cad::sim
