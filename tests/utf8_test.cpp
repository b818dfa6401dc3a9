#include "unicode/utf8.h"

#include <gtest/gtest.h>

namespace orvane::unicode {
namespace {

TEST(Utf8, EncodesEveryLengthAndReplacesLoneSurrogates) {
  struct Case {
    std::u16string Text;
    std::string Bytes;
  };
  const Case Cases[] = {
      {u"", ""},
      {u"A\u00E9\u65E5\U0001F600", "A\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"},
      {u"\xD800", "\xEF\xBF\xBD"},
      {u"a\xDC00" u"b", "a\xEF\xBF\xBD" "b"},
      {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(TextToUtf8(C.Text), C.Bytes);
    EXPECT_EQ(Utf8Length(C.Text), static_cast<long long>(C.Bytes.size()));
  }
}

TEST(Utf8, DecodingNamesTheFirstBadByte) {
  struct Case {
    std::string Bytes;
    std::size_t Offset;
  };
  const Case Cases[] = {
      {"\xFF", 0},
      {"ab\x80", 2},
      {"abc\xE6\x97", 3},            // truncated
      {"\xC0\xAF", 0},               // overlong
      {"x\xED\xA0\x80", 1},          // surrogate
      {"\xF4\x90\x80\x80", 0},       // above U+10FFFF
      {"\xE6\x97\xA5\xE6" "A", 3},   // continuation missing
  };
  for (const Case& C : Cases) {
    std::size_t Offset = 99;
    EXPECT_FALSE(DecodeUtf8(C.Bytes, &Offset).has_value());
    EXPECT_EQ(Offset, C.Offset);
  }
  EXPECT_EQ(DecodeUtf8("A\r\n\xE6\x97\xA5\xF0\x9F\x98\x80"), std::u16string(u"A\r\n\u65E5\U0001F600"));
}

}  // namespace
}  // namespace orvane::unicode
