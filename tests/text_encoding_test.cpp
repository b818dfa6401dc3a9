/*
 * Pins how stored bytes become UTF-16 text and back. Decoding takes the encoding from a byte order
 * mark, encoding writes one, and undecodable bytes turn into U+FFFD and set Lossy. Expected values
 * are literals, except that round trips compare with their own input and the in-place line break
 * routine with its copying twin. Some checks of unmarked bytes need an ANSI code page of 65001,
 * which is UTF-8, and do not run elsewhere.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

TEST(TextEncoding, TheByteOrderMarkDecidesAndIsDropped) {
  struct Case {
    std::string Bytes;
    std::u16string Text;
    TextEncoding Encoding;
  };
  // Literals are split before a letter such as A because a hex escape would swallow it as another
  // digit. UTF-16 cases pass a length, since a zero byte would otherwise end the string early.
  const Case Cases[] = {
      {"\xEF\xBB\xBF\xE6\x97\xA5" "A", u"\u65E5A", TextEncoding::Utf8},
      {std::string("\xFF\xFE\xE5\x65\x41\x00", 6), u"\u65E5A", TextEncoding::Utf16LE},
      {std::string("\xFE\xFF\x65\xE5\x00\x41", 6), u"\u65E5A", TextEncoding::Utf16BE},
      {"", u"", TextEncoding::Ansi},
      // Bytes that do not decode, and an odd last byte of UTF-16, become U+FFFD.
      {"\xEF\xBB\xBF" "a\xE6\x97", u"a\uFFFD\uFFFD", TextEncoding::Utf8},
      {std::string("\xFF\xFE\x41\x00\x42", 5), u"A\uFFFD", TextEncoding::Utf16LE},
  };
  for (const Case& C : Cases) {
    const DecodedText Decoded = DecodeText(C.Bytes);
    EXPECT_EQ(Decoded.Text, C.Text);
    EXPECT_EQ(Decoded.Encoding, C.Encoding);
  }
}

TEST(TextEncoding, ADecodingThatReplacedBytesSaysSo) {
  struct Case {
    std::string Bytes;
    bool Lossy;
  };
  const Case Cases[] = {
      {"\xEF\xBB\xBF" "a\xE6\x97\xA5", false}, {"\xEF\xBB\xBF" "a\xE6\x97", true},
      {"\xEF\xBB\xBF" "\xEF\xBF\xBD", false},  // a U+FFFD of the file's own
      {std::string("\xFF\xFE\x41\x00", 4), false}, {std::string("\xFF\xFE\x41\x00\x42", 5), true},
      {"plain", false},
  };
  for (const Case& C : Cases) EXPECT_EQ(DecodeText(C.Bytes).Lossy, C.Lossy) << C.Bytes;
  if (AnsiCodePage() == 65001) {
    EXPECT_TRUE(DecodeText("Gr\xF6\xDF" "e").Lossy);
  }
  // Every byte that does not decode becomes one U+FFFD, in one pass however many there are.
  const std::u16string Decoded = Utf8ToText(std::string(1u << 20, '\xFF') + "ok");
  EXPECT_EQ(Decoded.size(), (1u << 20) + 2);
  EXPECT_EQ(Decoded.substr(Decoded.size() - 3), u"\uFFFDok");
}

TEST(TextEncoding, WithoutAMarkTheAnsiCodePageDecides) {
  if (AnsiCodePage() != 65001) GTEST_SKIP() << "the ANSI code page here is " << AnsiCodePage();
  EXPECT_EQ(DecodeText("\xE6\x97\xA5" "A").Text, u"\u65E5A");
  EXPECT_EQ(DecodeText("ab\xFF" "cd").Text, u"ab\uFFFDcd");
}

TEST(TextEncoding, EncodingWritesTheMarkAndRoundTrips) {
  // U+1F600 lies outside the basic plane, so the round trip also covers a surrogate pair.
  const std::u16string Text = u"図面\r\nA\U0001F600";
  for (TextEncoding Encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
    const std::string Bytes = EncodeText(Text, Encoding);
    EXPECT_EQ(DecodeText(Bytes).Text, Text);
    EXPECT_EQ(DecodeText(Bytes).Encoding, Encoding);
  }
  EXPECT_EQ(EncodeText(u"A", TextEncoding::Utf16BE), std::string("\xFE\xFF\x00\x41", 4));
  EXPECT_EQ(EncodeText(u"A", TextEncoding::Utf16LE), std::string("\xFF\xFE\x41\x00", 4));
  EXPECT_EQ(EncodeText(u"A", TextEncoding::Utf8), "\xEF\xBB\xBF" "A");
}

TEST(TextEncoding, LoneSurrogatesAreNotExact) {
  EXPECT_FALSE(CanEncodeExactly(u"a\xD800", TextEncoding::Ansi));
  EXPECT_FALSE(CanEncodeExactly(u"\xDC00", TextEncoding::Utf8));
  // UTF-16 stores code units as they are, so even an unpaired one survives.
  EXPECT_TRUE(CanEncodeExactly(u"\xDC00", TextEncoding::Utf16LE));
}

TEST(TextEncoding, LineBreaksBecomeCrLf) {
  // After d come four breaks: \n, \n, \r and \r\n. The last \r pairs with the \n behind it, the
  // one before stands alone.
  EXPECT_EQ(NormalizeLineBreaks(u"a\nb\rc\r\nd\n\n\r\r\n"), u"a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n");
  EXPECT_EQ(NormalizeLineBreaks(u"no breaks"), u"no breaks");
  for (std::u16string Text : {u"a\nb\rc\r\nd\n\n\r\r\n", u"\r", u"a\r\n\r", u"\r\n\n", u"a\r\nb", u""}) {
    // Taken first, because the in-place call overwrites Text.
    const std::u16string Expected = NormalizeLineBreaks(Text);
    NormalizeLineBreaksInPlace(Text);
    EXPECT_EQ(Text, Expected);
  }
}

}  // namespace
}  // namespace orvane::platform
