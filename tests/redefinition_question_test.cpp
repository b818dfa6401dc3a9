#include "app/redefinition_question.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/status_line.h"
#include "platform/text_encoding.h"

namespace orvane {
namespace {

// Ours with the text: the kept code the insertion would write for Text.
std::vector<cad::XDataGroup> KeptFor(const std::u16string& Text) {
  cad::KeptCode Code;
  Code.Text = Text;
  return cad::XDataGroups(Code);
}

// What the first entity holds decides: our code of the same text goes without a question (and
// without counting the references); anything else is asked about, saying what it is.
TEST(RedefinitionQuestion, OnlyOurCodeOfTheSameTextGoesWithoutAQuestion) {
  std::vector<cad::XDataGroup> Malformed = KeptFor(u"HELLO");
  Malformed.resize(3);
  struct Case {
    const char* What;
    std::vector<cad::XDataGroup> XData;
    int References;
    std::u16string Question;  // empty: not asked
  };
  const std::u16string Ending = u"\n\nブロックを再作成しますか？「いいえ」を選ぶと、図面は元のままです。";
  const Case Cases[] = {
      {"ours, the same text", KeptFor(u"HELLO"), 3, u""},
      {"another application's data alone", {{1001, "OTHER"}, {1000, "x"}}, 0,
       u"図面には既にブロック「B」があります。これは Orvane の QR コードではありません。\n\n"
       u"このブロックの参照はモデル空間とレイアウトにはありません（ほかのブロックの中の参照は数えていません。"
       u"あれば新しい QR コードに変わります）。" + Ending},
      {"ours, another text over lines and tabs", KeptFor(u"WORLD\r\nline two\tthree"), 1,
       u"図面には既にブロック「B」があります。これは別のテキスト「WORLD line two three」の QR コードです。\n\n"
       u"このブロックの参照はモデル空間とレイアウトに 1 個あり、ほかのブロックの中の参照も含めて、すべて新しい QR コードに変わります。" + Ending},
      {"ours, the same text in another case", KeptFor(u"hello"), 12,
       u"図面には既にブロック「B」があります。これは別のテキスト「hello」の QR コードです。\n\n"
       u"このブロックの参照はモデル空間とレイアウトに 12 個あり、ほかのブロックの中の参照も含めて、すべて新しい QR コードに変わります。" + Ending},
      {"ours, but unreadable", Malformed, 2,
       u"図面には既にブロック「B」があります。これは Orvane の QR コードですが、そのテキストを読み取れません。\n\n"
       u"このブロックの参照はモデル空間とレイアウトに 2 個あり、ほかのブロックの中の参照も含めて、すべて新しい QR コードに変わります。" + Ending},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    int Counted = 0;
    std::vector<std::u16string> Asked;
    const bool May = MayRedefineBlock(
        u"B", C.XData, u"HELLO", [&] { return ++Counted, C.References; },
        [&](const std::u16string& Question) {
          Asked.push_back(Question);
          return false;
        });
    if (C.Question.empty()) {
      EXPECT_TRUE(May);
      EXPECT_TRUE(Asked.empty());
      EXPECT_EQ(Counted, 0);
    } else {
      EXPECT_FALSE(May);
      ASSERT_EQ(Asked.size(), 1u);
      EXPECT_EQ(platform::TextToUtf8(Asked[0]), platform::TextToUtf8(C.Question));
    }
  }
}

// A sheet reads each of its blocks once and asks one question about those in the way: how many,
// the first few by name with what each is and its references (counted for them alone, as each
// count is a selection over the drawing), and how many more. Absent and empty blocks, and our
// codes of the rows' own texts, are not in the way.
TEST(RedefinitionQuestion, ASheetAsksOnceListingTheFirstFew) {
  std::vector<cad::XDataGroup> Malformed = KeptFor(u"C");
  Malformed.resize(3);
  const std::u16string LongName = u"QR_" + std::u16string(60, u'N');
  struct Case {
    const char* What;
    // The drawing's blocks of the rows' names: their first entity's data, or none.
    std::vector<std::optional<std::vector<cad::XDataGroup>>> Held;
    std::u16string Question;  // empty: not asked
    std::vector<std::u16string> Counted;
  };
  const std::vector<std::u16string> Names = {u"A", u"B", LongName, u"D", u"E", u"F", u"G", u"H"};
  const std::vector<std::u16string> Texts = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"};
  const std::optional<std::vector<cad::XDataGroup>> None;
  const std::vector<cad::XDataGroup> Drawn;
  const std::u16string Ending = u"\n\nブロックを再作成しますか？「いいえ」を選ぶと、図面は元のままです。";
  const std::map<std::u16string, int> References = {{u"A", 0}, {u"B", 2}, {LongName, 3}, {u"E", 1}, {u"F", 2}, {u"H", 3}};
  const Case Cases[] = {
      {"nothing in the way", {None, KeptFor(u"b"), None, KeptFor(u"d"), None, None, None, None}, u"", {}},
      {"one block drawn",
       {None, KeptFor(u"b"), None, None, None, None, None, Drawn},
       u"図面には、表の QR コードと同じ名前のブロックが既に 1 個あります。\n\n・「H」：Orvane の QR コードではありません（モデル空間とレイアウトに参照 3 個）"
       u"\n\nこのブロックの参照は、ほかのブロックの中のものも含めて、すべて表の新しい QR コードに変わります。" + Ending,
       {u"H"}},
      {"seven in the way, five listed",
       {Drawn, KeptFor(u"B"), Malformed, KeptFor(u"d"), Drawn, Drawn, Drawn, Drawn},
       u"図面には、表の QR コードと同じ名前のブロックが既に 7 個あります。\n"
       u"\n・「A」：Orvane の QR コードではありません（モデル空間とレイアウトに参照なし）"
       u"\n・「B」：別のテキスト「B」の QR コードです（モデル空間とレイアウトに参照 2 個）"
       u"\n・「" + ShortenedInMiddle(LongName, LongestQuotedText) + u"」：Orvane の QR コードですが、そのテキストを読み取れません（モデル空間とレイアウトに参照 3 個）"
       u"\n・「E」：Orvane の QR コードではありません（モデル空間とレイアウトに参照 1 個）"
       u"\n・「F」：Orvane の QR コードではありません（モデル空間とレイアウトに参照 2 個）"
       u"\n…ほか 2 個"
       u"\n\nこれらのブロックの参照は、ほかのブロックの中のものも含めて、すべて表の新しい QR コードに変わります。" + Ending,
       {u"A", u"B", LongName, u"E", u"F"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    std::vector<cad::CodeBlock> Blocks;
    std::map<std::u16string, std::optional<std::vector<cad::XDataGroup>>> Drawing;
    for (std::size_t I = 0; I < Names.size(); ++I) {
      Blocks.push_back({Names[I], Texts[I], nullptr});
      Drawing[Names[I]] = C.Held[I];
    }
    std::vector<std::u16string> Read, Counted, Asked;
    const bool May = MayRedefineSheetBlocks(
        Blocks,
        [&](const std::u16string& Name) {
          Read.push_back(Name);
          return Drawing.at(Name);
        },
        [&](const std::u16string& Name) {
          Counted.push_back(Name);
          return References.at(Name);
        },
        [&](const std::u16string& Question) {
          Asked.push_back(Question);
          return false;
        });
    EXPECT_EQ(Read, Names);
    EXPECT_EQ(Counted, C.Counted);
    EXPECT_EQ(May, C.Question.empty());
    if (C.Question.empty()) {
      EXPECT_TRUE(Asked.empty());
    } else {
      ASSERT_EQ(Asked.size(), 1u);
      EXPECT_EQ(platform::TextToUtf8(Asked[0]), platform::TextToUtf8(C.Question));
      EXPECT_EQ(Asked[0].find(LongName), std::u16string::npos);
    }
  }
}

TEST(RedefinitionQuestion, ALongTextIsCutInTheMiddleWithoutSplittingAPair) {
  EXPECT_EQ(QuotedKeptText(u"short"), u"short");
  const std::u16string Long = std::u16string(25, u'a') + u"\U0001F600" + std::u16string(30, u'b');
  const std::u16string Quoted = QuotedKeptText(Long);
  EXPECT_LE(Quoted.size(), LongestQuotedText);
  EXPECT_EQ(Quoted, std::u16string(25, u'a') + u"…" + std::u16string(13, u'b'));
}

}  // namespace
}  // namespace orvane
