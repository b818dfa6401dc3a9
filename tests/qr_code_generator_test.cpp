#include "qrcode/qr_code_generator.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "qrcode/errors.h"
#include "support/symbol_helpers.h"

namespace orvane {
namespace {

class Generator : public ::testing::Test {
protected:
  // Counts the encodings through the after-notification.
  int Encodings = 0;
  void CountEncodings(TQRCodeGenerator& G) {
    G.SetAfterUpdate([this](TQRCodeGenerator*) { ++Encodings; });
  }
};

TEST_F(Generator, NewGeneratorHasNoModules) {
  TQRCodeGenerator G;
  EXPECT_EQ(G.Rows(), 0);
  EXPECT_EQ(G.Columns(), 0);
  EXPECT_TRUE(G.FilteredData().empty());
  EXPECT_EQ(G.QuietZone(), 4);
  EXPECT_EQ(G.Encoding(), 0);
  EXPECT_EQ(G.ErrorCorrectionOrdinal(), ecoL);
  for (int I = -2; I < 10; ++I) EXPECT_FALSE(G.IsBlack(I, I));
}

TEST_F(Generator, OnlyChangingWritesEncode) {
  TQRCodeGenerator G;
  CountEncodings(G);
  G.SetData(u"");
  G.SetErrorCorrectionOrdinal(ecoL);
  EXPECT_EQ(Encodings, 0);
  EXPECT_EQ(G.Rows(), 0);

  G.SetErrorCorrectionOrdinal(ecoM);  // encodes the empty text
  EXPECT_EQ(Encodings, 1);
  EXPECT_EQ(G.Rows(), 29);
  G.SetErrorCorrectionOrdinal(static_cast<TErrorCorrectionOrdinal>(9));
  EXPECT_EQ(G.ErrorCorrectionOrdinal(), ecoM);
  G.SetData(u"HELLO");
  G.SetData(u"HELLO");
  G.SetEncoding(0);
  EXPECT_EQ(Encodings, 2);
}

TEST_F(Generator, VersionOneWithQuietZone) {
  TQRCodeGenerator G;
  G.SetData(u"HELLO");
  EXPECT_EQ(G.Rows(), 29);
  EXPECT_EQ(G.Columns(), 29);
  EXPECT_EQ(G.FilteredData(), u"HELLO");
  EXPECT_TRUE(G.IsBlack(4, 4));  // corner of the top-left finder
  EXPECT_FALSE(G.IsBlack(3, 3));
  EXPECT_FALSE(G.IsBlack(-1, 10));
  EXPECT_FALSE(G.IsBlack(29, 29));
  EXPECT_TRUE(G.IsBlack(24, 4));   // bottom-left finder: row 24, column 4
  EXPECT_FALSE(G.IsBlack(24, 25));

  G.SetQuietZone(0);
  EXPECT_EQ(G.Rows(), 21);
  EXPECT_TRUE(G.IsBlack(0, 0));
  for (int Ignored : {101, -1}) {
    G.SetQuietZone(Ignored);
    EXPECT_EQ(G.QuietZone(), 0);
    EXPECT_EQ(G.Rows(), 21);
  }
}

TEST_F(Generator, AFailedWriteKeepsThePreviousSymbol) {
  TQRCodeGenerator G;
  G.SetForcedVersion(1);
  CountEncodings(G);
  G.SetData(u"HELLO");
  const testing::ModuleGrid Before = testing::GridOf(G);
  const std::u16string TooLong(100, u'a');
  EXPECT_THROW(G.SetData(TooLong), EQRMatrixTooLarge);
  EXPECT_EQ(G.Data(), TooLong);
  EXPECT_TRUE(G.FilteredData().empty());
  EXPECT_EQ(G.Rows(), 29);
  EXPECT_EQ(testing::GridOf(G), Before);
  EXPECT_EQ(Encodings, 1);  // the after-notification did not run

  // A quiet zone change that fails to encode must not let IsBlack read past the modules.
  EXPECT_THROW(G.SetQuietZone(0), EQRMatrixTooLarge);
  for (int Row = -1; Row <= 30; ++Row)
    for (int Column = -1; Column <= 30; ++Column)
      if (Row >= 21 || Column >= 21) {
        EXPECT_FALSE(G.IsBlack(Row, Column)) << Row << "," << Column;
      }
}

TEST_F(Generator, UpdateLockBatchesWrites) {
  TQRCodeGenerator G;
  CountEncodings(G);
  G.BeginUpdate();
  G.BeginUpdate();
  G.SetData(u"12345");
  G.SetErrorCorrectionOrdinal(ecoH);
  G.EndUpdate(true);
  EXPECT_EQ(Encodings, 0);
  G.EndUpdate(true);
  EXPECT_EQ(Encodings, 1);
  G.EndUpdate(true);  // the count is already 0: encodes again
  EXPECT_EQ(Encodings, 2);
  G.Update();
  EXPECT_EQ(Encodings, 3);
  G.BeginUpdate();
  G.Update();
  EXPECT_EQ(Encodings, 3);
}

TEST_F(Generator, BeforeNotificationWritesDoNotNest) {
  TQRCodeGenerator G;
  int Before = 0;
  G.SetBeforeUpdate([&Before](TQRCodeGenerator* Sender) {
    ++Before;
    Sender->SetQuietZone(1);
  });
  CountEncodings(G);
  G.SetData(u"HELLO");
  EXPECT_EQ(Before, 1);
  EXPECT_EQ(Encodings, 1);
  EXPECT_EQ(G.Rows(), 21 + 2);
}

TEST_F(Generator, NotificationThatRaisesReleasesTheLock) {
  TQRCodeGenerator G;
  G.SetBeforeUpdate([](TQRCodeGenerator*) { throw std::runtime_error("stop"); });
  EXPECT_THROW(G.SetData(u"A"), std::runtime_error);
  G.SetBeforeUpdate(nullptr);
  G.SetData(u"B");
  EXPECT_EQ(G.Rows(), 29);
}

// A notification may replace or clear itself while it runs: what it captured stays alive until
// it returns.
TEST_F(Generator, NotificationMayReplaceItselfWhileItRuns) {
  struct Case {
    const char* Name;
    bool Before;
    bool Replace;
  };
  const Case Cases[] = {{"after clears", false, false}, {"after replaces", false, true},
                        {"before clears", true, false}, {"before replaces", true, true}};
  for (const Case& C : Cases) {
    TQRCodeGenerator G;
    std::string Seen;
    int Replacements = 0;
    // Captures larger than a std::function keeps inline, so the closure lives on the heap.
    auto Notification = [C, &Seen, &Replacements, Tag = std::string(64, 'x')](TQRCodeGenerator* Sender) {
      TQRCodeGenerator::TNotifyEvent Next;
      if (C.Replace) Next = [&Replacements](TQRCodeGenerator*) { ++Replacements; };
      if (C.Before)
        Sender->SetBeforeUpdate(std::move(Next));
      else
        Sender->SetAfterUpdate(std::move(Next));
      Seen = Tag;
    };
    if (C.Before)
      G.SetBeforeUpdate(Notification);
    else
      G.SetAfterUpdate(Notification);
    G.SetData(u"A");
    EXPECT_EQ(Seen, std::string(64, 'x')) << C.Name;
    G.SetData(u"B");
    EXPECT_EQ(Replacements, C.Replace ? 1 : 0) << C.Name;
    EXPECT_EQ(G.Rows(), 29) << C.Name;
  }
}

TEST_F(Generator, IsBlackAnswersEveryPosition) {
  TQRCodeGenerator G;
  G.SetData(u"HELLO");
  ASSERT_TRUE(G.IsBlack(4, 4));
  for (int QuietZone : {4, 0, 100}) {
    G.SetQuietZone(QuietZone);
    for (int Far : {INT_MIN, INT_MIN + 1, -1, INT_MAX - 1, INT_MAX}) {
      EXPECT_FALSE(G.IsBlack(Far, QuietZone)) << Far;
      EXPECT_FALSE(G.IsBlack(QuietZone, Far)) << Far;
      EXPECT_FALSE(G.IsBlack(Far, Far)) << Far;
    }
    EXPECT_TRUE(G.IsBlack(QuietZone, QuietZone));
  }
}

// An encoder that carries only the first ten characters of any text.
class FirstTenEncoder : public TEncoder {
public:
  std::u16string FilterForMode(const std::u16string& Content, TMode Mode, int EncodeOptions) override {
    return TEncoder::FilterForMode(Content.substr(0, 10), Mode, EncodeOptions);
  }
};

// The size of a text is measured after the filter of the encoder that carries it, not before.
TEST_F(Generator, AnEncoderWithItsOwnFilterIsMeasuredAfterFiltering) {
  TQRCodeGenerator G;
  G.RegisterEncoder(4, [] { return std::make_unique<FirstTenEncoder>(); });
  G.BeginUpdate();
  G.SetForcedVersion(1);
  G.SetEncoding(4);
  G.SetData(std::u16string(200, u'a'));
  ASSERT_NO_THROW(G.EndUpdate(true));
  EXPECT_EQ(G.FilteredData(), std::u16string(10, u'a'));
  EXPECT_EQ(G.Rows(), 29);
  EXPECT_TRUE(testing::GridCarries(testing::GridOf(G), std::string(10, 'a')));

  // Through the encoder's own filter the whole text still does not fit.
  EXPECT_THROW(G.SetEncoding(3), EQRMatrixTooLarge);
}

class CountingEncoder : public TEncoder {
public:
  static inline int Made = 0;
  CountingEncoder() { ++Made; }
};

TEST_F(Generator, RegistryPicksTheEncoderByEncodingNumber) {
  TQRCodeGenerator G;
  G.RegisterEncoder(3, [] { return std::make_unique<CountingEncoder>(); });
  ASSERT_EQ(G.Encoders().size(), 4u);
  for (int I = 0; I < 3; ++I) EXPECT_FALSE(G.Encoders()[I]);
  EXPECT_TRUE(G.Encoders()[3]);

  CountingEncoder::Made = 0;
  G.SetData(u"abc");  // encoding 0: TEncoder
  G.SetEncoding(2);
  EXPECT_EQ(CountingEncoder::Made, 0);
  G.SetEncoding(3);
  EXPECT_EQ(CountingEncoder::Made, 1);
  EXPECT_EQ(G.FilteredData(), u"abc");

  EXPECT_THROW(G.RegisterEncoder(-1, nullptr), std::out_of_range);
  EXPECT_THROW(G.SetEncoding(-1), std::out_of_range);
  EXPECT_EQ(G.FilteredData(), u"abc");  // failed before the encoding started
}

}  // namespace
}  // namespace orvane
