// A text far too long for any symbol must be turned away without memory in proportion to it:
// a paste of many megabytes reaches the encoder once per version the preview tries.

#include <gtest/gtest.h>

#include "qrcode/encoder.h"
#include "qrcode/errors.h"
#include "qrcode/qr_code_generator.h"
#include "support/heap_peak.h"

namespace orvane {
namespace {

constexpr std::size_t OneMegabyte = 1 << 20;

// The most the heap grew by while Action ran.
template <typename Action>
std::size_t PeakGrowth(Action&& Run) {
  const testing::HeapPeak Measure;
  Run();
  return Measure.Growth();
}

class TooLongText : public ::testing::TestWithParam<std::u16string> {};

TEST_P(TooLongText, IsRefusedWithoutMemoryInProportionToIt) {
  // 20 MB of UTF-16 text.
  std::u16string Text;
  while (Text.size() < 10'000'000) Text += GetParam();

  TErrorCorrectionLevel Level;
  Level.SetOrdinal(ecoL);
  for (int Forced : {0, 1, 40}) {
    const std::size_t Growth = PeakGrowth([&] {
      TEncoder Encoder;
      Encoder.SetForcedVersion(Forced);
      TQRCode QRCode;
      EXPECT_THROW(Encoder.Encode(Text, 0, Level, QRCode), EQRMatrixTooLarge);
    });
    EXPECT_LT(Growth, OneMegabyte) << "forced version " << Forced;
  }

  // The generator takes the text over and keeps it; the failed encoding adds nothing.
  const std::size_t Length = Text.size();
  TQRCodeGenerator Generator;
  const std::size_t Growth = PeakGrowth([&] { EXPECT_THROW(Generator.SetData(std::move(Text)), EQRMatrixTooLarge); });
  EXPECT_LT(Growth, OneMegabyte);
  EXPECT_EQ(Generator.Data().size(), Length);
}

INSTANTIATE_TEST_SUITE_P(Modes, TooLongText,
                         ::testing::Values(u"1234567890", u"HELLO WORLD ", u"caf\u00E9 ", u"\u65E5\u672C\u8A9E\U0001F600"));

}  // namespace
}  // namespace orvane
