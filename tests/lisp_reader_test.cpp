#include "cad/sim/lisp_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    EXPECT_EQ(D.Blocks.size(), 1u);  // nothing of a failed load stays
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

}  // namespace
}  // namespace orvane::cad::sim
