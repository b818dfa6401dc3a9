// The status line's shortened text: the name cut in its middle, never inside a surrogate pair,
// and the block file's path left out.

#include <gtest/gtest.h>

#include "app/status_line.h"

namespace orvane {
namespace {

TEST(StatusLine, ShortenedInMiddleKeepsTheStartAndTheEnd) {
  struct Case {
    std::u16string Text;
    std::size_t Longest;
    std::u16string Shown;
  };
  const Case Cases[] = {
      {u"QR_HELLO", 16, u"QR_HELLO"},                              // short enough: as it is
      {u"QR_0123456789ABCDEF", 19, u"QR_0123456789ABCDEF"},        // exactly the room
      {u"QR_0123456789ABCDEFG", 19, u"QR_012345678…BCDEFG"},  // one more: 12 + … + 6
      {u"QR_DWG-42 REV-B xxxxxxxx END", 12, u"QR_DWG-… END"},
      // The cut falls inside a pair on either side: the pair stays whole or goes whole.
      {u"QR_abcdef\U0001F600ghijklmnop", 16, u"QR_abcdef…lmnop"},
      {u"QR_abcdefghijklmnop\U0001F600qrst", 16, u"QR_abcdefg…qrst"},
  };
  for (const Case& C : Cases) {
    const std::u16string Shown = ShortenedInMiddle(C.Text, C.Longest);
    EXPECT_EQ(Shown, C.Shown) << std::string(C.Text.begin(), C.Text.end());
    EXPECT_LE(Shown.size(), C.Longest);
  }
}

TEST(StatusLine, AnOutcomeShowsTheShortNameAndLeavesThePathToTheTooltip) {
  const std::u16string Name = u"QR_" + std::u16string(40, u'図') + u"_1234ABCD";
  const InsertionOutcome Outcome =
      MakeInsertionOutcome(InsertionResult::FileOnly, u"nanoCAD", Name, std::filesystem::path("/tmp/a folder/makeQRCode.lsp"));
  EXPECT_EQ(StatusLineText(Outcome), u"nanoCAD が見つからないため、ブロック「QR_図図図図…ABCD」のファイルだけを書き出しました。");
  EXPECT_NE(Outcome.Message.find(Name), std::u16string::npos);
}

// A sheet that stops at one of its codes' blocks names that block: it is shortened as well.
TEST(StatusLine, ABlockLeftChangedInASheetShowsItsShortName) {
  const std::u16string Sheet = u"QR_SHEET_" + std::u16string(20, u'S');
  const std::u16string Code = u"QR_" + std::u16string(40, u'図') + u"_1234ABCD";
  const InsertionOutcome Outcome =
      MakeInsertionOutcome(InsertionResult::BlockLeftMixed, u"BricsCAD", Sheet, {}, false, BlockLeft{Code, 221, 3});
  EXPECT_EQ(StatusLineText(Outcome),
            u"BricsCAD が図形の削除を受け付けなかったため、挿入を中止しました。ブロック「QR_図図図図…ABCD」には"
            u"元の図形 221 個と新しい図形 3 個が重なって残っています。BricsCAD で「元に戻す」(U コマンド) を一度"
            u"実行すると、挿入前の図面に戻ります。");
  EXPECT_NE(Outcome.Message.find(Code), std::u16string::npos);
}

}  // namespace
}  // namespace orvane
