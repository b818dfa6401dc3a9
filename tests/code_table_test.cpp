// The rows of a table checked all together and encoded on several threads, in table order.

#include <gtest/gtest.h>

#include <string>

#include "cad/code_table.h"
#include "support/symbol_helpers.h"
#include "unicode/utf8.h"

namespace orvane::cad {
namespace {

platform::TextTable Rows(std::initializer_list<platform::TextRow> List) {
  platform::TextTable Table;
  Table.Rows = List;
  return Table;
}

platform::TextRow Row(std::size_t Line, std::u16string Text, std::u16string Label = u"",
                      std::optional<std::u16string> Name = std::nullopt) {
  return {Line, std::move(Text), std::move(Label), std::move(Name)};
}

bool Mentions(const RowRefusal& Refusal, const std::string& Word) {
  return Refusal.Reason.find(Word) != std::string::npos;
}

TEST(CodeTable, EveryBadRowIsReportedTogetherWithItsLine) {
  CodeTableSettings Settings;
  Settings.Level = ecoH;
  Settings.Encoding = 3;  // ISO-8859-1: no Japanese
  const CodeTable Table = MakeCodeTable(
      Rows({Row(1, u"good"), Row(2, u""), Row(3, std::u16string(4000, u'7')), Row(4, u"日本"),
            Row(5, u"name", u"", u"a/b"), Row(6, u"first", u"", u"SAME"), Row(7, u"second", u"", u"same")}),
      Settings);
  ASSERT_EQ(Table.Refusals.size(), 5u);
  EXPECT_TRUE(Table.Blocks.empty());
  EXPECT_TRUE(Table.Placements.empty());
  const std::size_t Lines[] = {2, 3, 4, 5, 7};
  const char* Words[] = {"empty", "version 40", "'日'", "a/b", "line 6"};
  for (std::size_t I = 0; I < 5; ++I) {
    EXPECT_EQ(Table.Refusals[I].Line, Lines[I]);
    EXPECT_TRUE(Mentions(Table.Refusals[I], Words[I])) << Table.Refusals[I].Reason;
    EXPECT_FALSE(Table.Refusals[I].ReasonJapanese.empty());
  }
  EXPECT_EQ(RefusalLines(Table.Refusals).substr(0, 8), "line 2: ");
  EXPECT_EQ(RefusalLinesJapanese(Table.Refusals).substr(0, 10), "2 行目: ");
}

// Given names that differ only in case are one block to the CADs; derived names never are, as
// a text whose case the CADs would lose ends its name in its hash.
TEST(CodeTable, NamesDifferingOnlyInCaseAreOneBlockToTheCads) {
  const CodeTable Given = MakeCodeTable(Rows({Row(1, u"abc", u"", u"QR_door"), Row(2, u"ABC", u"", u"QR_DOOR")}), {});
  ASSERT_EQ(Given.Refusals.size(), 1u);
  EXPECT_EQ(Given.Refusals[0].Line, 2u);
  const CodeTable Derived = MakeCodeTable(Rows({Row(1, u"abc"), Row(2, u"ABC"), Row(3, u"Abc")}), {});
  EXPECT_TRUE(Derived.Refusals.empty());
  EXPECT_EQ(Derived.Blocks.size(), 3u);
}

TEST(CodeTable, NamesUnderTheBlockFileRuleMayHoldWhatADxfNameMayNot) {
  CodeTableSettings Settings;
  Settings.Rule = BlockNameRule::BlockFile;
  EXPECT_TRUE(MakeCodeTable(Rows({Row(1, u"x", u"", u"DOOR A7")}), Settings).Refusals.empty());
  Settings.Rule = BlockNameRule::Dxf;
  EXPECT_EQ(MakeCodeTable(Rows({Row(1, u"x", u"", u"DOOR A7")}), Settings).Refusals.size(), 1u);
}

TEST(CodeTable, TheSameTextTwiceIsOneBlockPlacedTwice) {
  const CodeTable Table = MakeCodeTable(Rows({Row(1, u"A", u"one"), Row(2, u"B"), Row(3, u"A", u"three")}), {});
  ASSERT_TRUE(Table.Refusals.empty());
  ASSERT_EQ(Table.Blocks.size(), 2u);
  ASSERT_EQ(Table.Placements.size(), 3u);
  EXPECT_EQ(Table.Placements[0].Block, Table.Placements[2].Block);
  EXPECT_EQ(Table.Placements[2].Label, u"three");
  EXPECT_EQ(Table.Placements[2].Line, 3u);
}

// Many rows on several threads: each block holds its own row's text, in table order.
TEST(CodeTable, CodesComeBackInTableOrderFromEveryThread) {
  platform::TextTable Table;
  for (std::size_t I = 1; I <= 60; ++I) Table.Rows.push_back(Row(I, u"row " + std::u16string(I, u'x') + u" 行"));
  CodeTableSettings Settings;
  Settings.Threads = 4;
  const CodeTable Codes = MakeCodeTable(Table, Settings);
  ASSERT_TRUE(Codes.Refusals.empty());
  ASSERT_EQ(Codes.Blocks.size(), 60u);
  for (std::size_t I = 0; I < 60; ++I) {
    EXPECT_EQ(Codes.Placements[I].Block, I);
    EXPECT_EQ(Codes.Blocks[I].Text, Table.Rows[I].Text);
    EXPECT_TRUE(
        testing::GridCarries(testing::GridOf(*Codes.Blocks[I].Symbol), unicode::TextToUtf8(Table.Rows[I].Text)));
  }
}

TEST(CodeTable, VersionIsTheSmallestAndSameVersionTakesTheLargest) {
  const auto Table = Rows({Row(1, u"1"), Row(2, std::u16string(200, u'a')), Row(3, u"22")});
  CodeTableSettings Settings;
  Settings.Version = 3;
  Settings.QuietZone = 2;
  const CodeTable Smallest = MakeCodeTable(Table, Settings);
  ASSERT_TRUE(Smallest.Refusals.empty());
  EXPECT_EQ(Smallest.Blocks[0].Symbol->Version(), 3);
  const int Largest = Smallest.Blocks[1].Symbol->Version();
  EXPECT_GT(Largest, 3);
  EXPECT_EQ(Smallest.Blocks[0].Symbol->Columns(), 2 * 2 + 29);
  Settings.SameVersion = true;
  Settings.QuietZone = 4;
  const CodeTable Same = MakeCodeTable(Table, Settings);
  for (const CodeBlock& Block : Same.Blocks) {
    EXPECT_EQ(Block.Symbol->Version(), Largest);
    EXPECT_TRUE(testing::GridCarries(testing::GridOf(*Block.Symbol), unicode::TextToUtf8(Block.Text)));
  }
}

}  // namespace
}  // namespace orvane::cad
