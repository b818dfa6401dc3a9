// A real decoder (zbar) reads back the symbols the generator makes.

#include <gtest/gtest.h>

#include <random>

#include "qrcode/qr_code_generator.h"
#include "qrcode/version.h"
#include "support/symbol_helpers.h"
#include "support/symbol_reader.h"
#include "unicode/utf8.h"

namespace orvane {
namespace {

class Decode : public ::testing::Test {
protected:
  // The bytes zbar reads from the symbol of Text at Version (any when AnyVersion), or "<none>".
  static std::string RoundTrip(const std::u16string& Text, TErrorCorrectionOrdinal Level, int Encoding = 0,
                               int Version = AnyVersion) {
    TQRCodeGenerator G;
    G.BeginUpdate();
    G.SetForcedVersion(Version);
    G.SetData(Text);
    G.SetErrorCorrectionOrdinal(Level);
    G.SetEncoding(Encoding);
    G.EndUpdate(true);
    return testing::DecodeSingle(testing::GridOf(G)).value_or("<none>");
  }
};

// Every version at every level, each filled to the last data codeword with byte-mode text.
TEST_F(Decode, EveryVersionAtEveryLevel) {
  std::mt19937 Random(40);
  for (int Version = 1; Version <= 40; ++Version)
    for (TErrorCorrectionOrdinal Level : {ecoL, ecoM, ecoQ, ecoH}) {
      TErrorCorrectionLevel L;
      L.SetOrdinal(Level);
      const int DataCodewords = TVersion::GetVersionForNumber(Version)->GetDataCodewords(L);
      const int CountBits = Version <= 9 ? 8 : 16;
      const int Bytes = (DataCodewords * 8 - 4 - CountBits) / 8;
      std::u16string Text;
      std::string Expected;
      for (int I = 0; I < Bytes; ++I) {
        const char C = static_cast<char>('a' + Random() % 26);
        Text.push_back(C);
        Expected.push_back(C);
      }
      EXPECT_EQ(RoundTrip(Text, Level, 0, Version), Expected) << "version " << Version << " level " << int(Level);
    }
}

TEST_F(Decode, EveryMode) {
  struct Case {
    std::u16string Text;
    int Encoding;
    std::string Bytes;
  };
  const Case Cases[] = {
      {u"0123456789012345678901", 0, "0123456789012345678901"},
      {u"HTTPS://ORVANE.EXAMPLE/QR 42%", 0, "HTTPS://ORVANE.EXAMPLE/QR 42%"},
      {u"Caf\u00E9 cr\u00E8me, \u00FCber Stra\u00DFe", 0, "Caf\xE9 cr\xE8me, \xFC" "ber Stra\xDF" "e"},
      {u"line one\r\nline two", 0, "line one\r\nline two"},
      {u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8", 0, "日本語のテキスト"},
      {u"QR_\u56F3\u9762\U0001F600", 0, "QR_図面😀"},
      {u"A\xD800" u"B", 0, "A\xEF\xBF\xBD" "B"},
      {u"\u00E9", 4, "\xC3\xA9"},
      {u"\u00E9", 5, "\xEF\xBB\xBF\xC3\xA9"},
      {u"12a3", 1, "123"},
  };
  for (const Case& C : Cases)
    for (TErrorCorrectionOrdinal Level : {ecoL, ecoH})
      EXPECT_EQ(RoundTrip(C.Text, Level, C.Encoding), C.Bytes) << C.Bytes;
}

TEST_F(Decode, EmptyText) {
  // The empty text is a byte segment of count 0; zbar may report it as empty or not at all,
  // but never as something else.
  TQRCodeGenerator G;
  G.SetErrorCorrectionOrdinal(ecoM);
  ASSERT_EQ(G.Rows(), 29);
  for (const std::string& Found : testing::DecodeGrid(testing::GridOf(G))) EXPECT_EQ(Found, "");
}

TEST_F(Decode, LongJapaneseText) {
  std::u16string Text;
  for (int I = 0; I < 300; ++I) Text.push_back(static_cast<char16_t>(0x3042 + I % 80));
  EXPECT_EQ(RoundTrip(Text, ecoM), unicode::TextToUtf8(Text));
  EXPECT_EQ(RoundTrip(Text, ecoH), unicode::TextToUtf8(Text));
}

}  // namespace
}  // namespace orvane
