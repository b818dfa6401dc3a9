// The notice over a memo shown in part, and where its beginning is cut.

#include "memo_shown_in_part.h"

#include <algorithm>

#include "unicode/utf16.h"

namespace orvane {

namespace {

std::u16string Grouped(std::size_t Number) {
  std::u16string Digits;
  for (int Place = 0; Number > 0 || Place == 0; ++Place, Number /= 10) {
    if (Place > 0 && Place % 3 == 0) Digits.insert(Digits.begin(), u',');
    Digits.insert(Digits.begin(), static_cast<char16_t>(u'0' + Number % 10));
  }
  return Digits;
}

}  // namespace

bool ShowsWhole(std::u16string_view Text, const MemoShownWhole& Limits) {
  if (Text.size() > Limits.MostCharacters) return false;
  std::size_t Line = 0;
  for (const char16_t C : Text) {
    if (C == u'\r' || C == u'\n') Line = 0;
    else if (++Line > Limits.LongestLine) return false;
  }
  return true;
}

std::u16string PartShown(std::u16string_view Text, std::size_t Part) {
  std::size_t Cut = std::min(Text.size(), Part);
  if (Cut > 0 && Cut < Text.size() && unicode::IsHighSurrogate(Text[Cut - 1])) --Cut;  // a whole pair
  std::u16string Shown = u"［この文字は ";
  Shown.append(Grouped(Text.size()));
  Shown.append(u" 文字あり、一度に表示できないため、先頭の部分だけを読み取り専用で表示しています。文字は全体のまま保たれます"
               u"（編集しなければファイルも書き換えません）。すべて選択して入力するか貼り付けると置き換わります。］\r\n");
  Shown.append(Text.substr(0, Cut));
  return Shown;
}

}  // namespace orvane
