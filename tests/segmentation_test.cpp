#include "qrcode/segmentation.h"

#include <gtest/gtest.h>

#include "qrcode/encoder.h"
#include "qrcode/kanji_table.h"
#include "platform/text_encoding.h"
#include "qrcode/errors.h"
#include "support/symbol_helpers.h"
#include "unicode/utf8.h"

namespace orvane {
namespace {

TEST(KanjiTable, ValuesOfTheStandardsExamplesAndTheCharactersLeftOut) {
  // 点 is Shift JIS 935F and 茗 E4AA, the standard's two examples.
  EXPECT_EQ(detail::KanjiModeValue(u'点'), 0xD9F);
  EXPECT_EQ(detail::KanjiModeValue(u'茗'), 0x1AAA);
  EXPECT_EQ(detail::KanjiModeValueOfShiftJis(0x935F), 0xD9F);
  EXPECT_EQ(detail::KanjiModeValueOfShiftJis(0xE4AA), 0x1AAA);
  EXPECT_EQ(detail::KanjiModeValue(u'亜'), detail::KanjiModeValueOfShiftJis(0x889F));
  EXPECT_EQ(detail::KanjiModeValue(u'あ'), detail::KanjiModeValueOfShiftJis(0x82A0));
  EXPECT_EQ(detail::KanjiModeValue(u'　'), detail::KanjiModeValueOfShiftJis(0x8140));
  // Code page 932 and JIS X 0208 read these codes as different characters, and the additions
  // of code page 932 are no JIS characters: all of them stay in byte mode.
  for (char16_t Left : {u'\u301C', u'\uFF5E', u'\u2016', u'\u2225', u'\u2212', u'\uFF0D', u'\u00A2', u'\uFFE0',
                        u'\u00AC', u'\uFFE2', u'\u2460', u'\u3231', u'A', u'1', u'\u00E9'})
    EXPECT_EQ(detail::KanjiModeValue(Left), -1) << int(Left);
  int Characters = 0;
  for (char16_t C : detail::KanjiModeCharacters) Characters += C != 0;
  EXPECT_EQ(Characters, 6873);
}

// Segments and their bits worked out by hand: mode indicator 4 bits, count 10/9/8/8 bits for
// numeric/alphanumeric/byte/Kanji at versions 1-9, digits 10 bits a triple (4 or 7 for the rest),
// alphanumeric 11 a pair (6 for one), bytes 8, Kanji 13.
TEST(Segmentation, HandWorkedCosts) {
  const struct {
    std::u16string Text;
    int Group;
    std::vector<TSegment> Segments;
    long long Bits;
  } Cases[] = {
      {u"0123456789", 0, {{qmNumeric, 0, 10}}, 4 + 10 + 34},
      {u"0123456789", 2, {{qmNumeric, 0, 10}}, 4 + 14 + 34},
      // Numeric for the digits would cost 4 + 10 + 10 after 4 + 9 + 17: one alphanumeric run wins.
      {u"ABC123", 0, {{qmAlphanumeric, 0, 6}}, 4 + 9 + 33},
      {u"日本語", 0, {{qmKanji, 0, 3}}, 4 + 8 + 39},
      {u"図面番号DWG-0042", 0, {{qmKanji, 0, 4}, {qmAlphanumeric, 4, 12}}, (4 + 8 + 52) + (4 + 9 + 44)},
      // Thirteen digits in a text of capitals: numeric pays for its own header.
      {u"PART1234567890123X", 0,
       {{qmAlphanumeric, 0, 4}, {qmNumeric, 4, 17}, {qmAlphanumeric, 17, 18}},
       (4 + 9 + 22) + (4 + 10 + 44) + (4 + 9 + 6)},
      // The wave dash is no Kanji mode character: three UTF-8 bytes.
      {u"〜", 0, {{qmByte, 0, 1}}, 4 + 8 + 24},
      {u"部品a", 0, {{qmKanji, 0, 2}, {qmByte, 2, 3}}, (4 + 8 + 26) + (4 + 8 + 8)},
      // After four Kanji, "9番2号x" would be shortest as one byte segment of nine UTF-8 bytes
      // (148 bits in all), but a reader takes the byte segments of a symbol with Kanji segments
      // as Shift JIS: beyond ASCII, bytes and Kanji do not mix.
      {u"図面番号9番2号x", 0,
       {{qmKanji, 0, 4}, {qmNumeric, 4, 5}, {qmKanji, 5, 6}, {qmNumeric, 6, 7}, {qmKanji, 7, 8}, {qmByte, 8, 9}},
       (4 + 8 + 52) + (4 + 10 + 4) + (4 + 8 + 13) + (4 + 10 + 4) + (4 + 8 + 13) + (4 + 8 + 8)},
      // A half-width kana has no Kanji mode code: the whole text in UTF-8 bytes.
      {u"目9番2号 ｶ", 0, {{qmByte, 0, 7}}, 4 + 8 + 8 * 15},
      // A character beyond the BMP: one code point of four UTF-8 bytes, never cut in two.
      {u"\U0001F600", 0, {{qmByte, 0, 2}}, 4 + 8 + 32},
      {u"", 0, {}, 0},
  };
  for (const auto& C : Cases) {
    const std::vector<TSegment> Segments = BestSegments(C.Text, C.Group);
    EXPECT_EQ(Segments, C.Segments) << unicode::TextToUtf8(C.Text);
    EXPECT_EQ(SegmentBitCount(C.Text, C.Segments, C.Group), C.Bits) << unicode::TextToUtf8(C.Text);
  }
}

TEST(Segmentation, ASegmentLongerThanItsCountFieldIsSplit) {
  // 300 Kanji: the 8-bit count of versions 1-9 holds 255, so two segments.
  const std::u16string Text(300, u'図');
  EXPECT_EQ(SegmentBitCount(Text, BestSegments(Text, 0), 0), 2 * (4 + 8) + 300 * 13);
  EXPECT_EQ(SegmentBitCount(Text, BestSegments(Text, 1), 1), (4 + 10) + 300 * 13);
  TBitArray Bits;
  TEncoder().AppendSegments(Text, BestSegments(Text, 0), 5, Bits);
  EXPECT_EQ(Bits.GetSize(), 2 * (4 + 8) + 300 * 13);
}

std::u16string Japanese(const char* Utf8) { return platform::Utf8ToText(Utf8); }

int VersionOf(const std::u16string& Text, int Encoding, TErrorCorrectionOrdinal Level) {
  TQRCodeGenerator Symbol;
  Symbol.BeginUpdate();
  Symbol.SetData(Text);
  Symbol.SetErrorCorrectionOrdinal(Level);
  Symbol.SetEncoding(Encoding);
  Symbol.EndUpdate(true);
  return (Symbol.Rows() - 8 - 17) / 4;
}

// Drawing texts as users type them: zbar reads each symbol back to the same text, and the
// mixed segments never need a larger symbol than the one-mode encoding.
TEST(Segmentation, JapaneseDrawingTextsDecodeAndNeverGrow) {
  const char* Texts[] = {
      "図面番号 A-1024 改訂3 株式会社オルヴェイン設計部",
      "東京都千代田区丸の内1丁目9番2号 グラントウキョウサウスタワー",
      "部品番号 BRG-6204ZZ 深溝玉軸受 数量12",
      "0123456789012345678901234567890123456789",
      "HTTPS://EXAMPLE.COM/DWG/42",
      "日本",
      "半角ｶﾅと全角カナ、〜波ダッシュ～",
  };
  for (const char* Utf8 : Texts) {
    const std::u16string Text = Japanese(Utf8);
    for (const TErrorCorrectionOrdinal Level : {ecoL, ecoH}) {
      TQRCodeGenerator Symbol;
      Symbol.BeginUpdate();
      Symbol.SetData(Text);
      Symbol.SetErrorCorrectionOrdinal(Level);
      Symbol.SetEncoding(EncodingSegmented);
      Symbol.EndUpdate(true);
      EXPECT_EQ(Symbol.FilteredData(), Text);
      EXPECT_EQ(testing::DecodeSingleText(testing::GridOf(Symbol)), std::string(Utf8)) << Utf8;
      EXPECT_LE(VersionOf(Text, EncodingSegmented, Level), VersionOf(Text, EncodingAuto, Level)) << Utf8;
    }
  }
  EXPECT_LT(VersionOf(Japanese(Texts[1]), EncodingSegmented, ecoM), VersionOf(Japanese(Texts[1]), EncodingAuto, ecoM));
}

TEST(Segmentation, ForcedVersionAndTooLongText) {
  TQRCodeGenerator Symbol;
  Symbol.BeginUpdate();
  Symbol.SetForcedVersion(2);
  Symbol.SetData(u"日本語の図面");
  Symbol.SetEncoding(EncodingSegmented);
  Symbol.EndUpdate(true);
  EXPECT_EQ(Symbol.Rows(), 25 + 8);
  TQRCodeGenerator TooLong;
  TooLong.BeginUpdate();
  TooLong.SetForcedVersion(1);
  TooLong.SetData(std::u16string(40, u'図'));
  TooLong.SetEncoding(EncodingSegmented);
  EXPECT_THROW(TooLong.EndUpdate(true), EQRMatrixTooLarge);
  TQRCodeGenerator Huge;
  Huge.BeginUpdate();
  Huge.SetData(std::u16string(100000, u'1'));
  Huge.SetEncoding(EncodingSegmented);
  EXPECT_THROW(Huge.EndUpdate(true), EQRMatrixTooLarge);
}

}  // namespace
}  // namespace orvane
