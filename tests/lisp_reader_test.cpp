#include "cad/sim/lisp_reader.h"

#include <gtest/gtest.h>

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
  };
  for (const Case& C : Cases) {
    Drawing D;
    D.Blocks[u"Old"] = {};
    const std::optional<LoadError> Error = LoadLispText(C.Text, D);
    ASSERT_TRUE(Error) << std::string(C.Text.begin(), C.Text.end());
    EXPECT_EQ(Error->Line, C.Line) << Error->Message;
    EXPECT_EQ(Error->Column, C.Column) << Error->Message;
    EXPECT_EQ(D.Blocks.size(), 1u);  // nothing of a failed load stays
  }
}

}  // namespace
}  // namespace orvane::cad::sim
