#include "qrcode/symbol_encoding.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "qrcode/encoder.h"
#include "support/symbol_helpers.h"

namespace orvane {
namespace {

// The version a call gave, 0 when it gave no symbol.
int VersionOf(const EncodedSymbol& Encoded) { return Encoded.Symbol ? Encoded.Version : 0; }

TEST(SymbolEncoding, VersionsAllowed) {
  struct Case {
    std::u16string Text;
    TErrorCorrectionOrdinal Level;
    VersionChoice Choice;
    int Expected;  // 0: no symbol
  };
  const std::u16string Eighty(80, u'x');  // 80 bytes at M: version 5
  const Case Cases[] = {
      {u"A", ecoM, VersionChoice::AtLeast(1), 1},
      {u"A", ecoM, VersionChoice::AtLeast(4), 4},
      {u"A", ecoM, VersionChoice::AtLeast(0), 1},
      {u"A", ecoM, VersionChoice::AtLeast(99), 40},
      {Eighty, ecoM, VersionChoice::AtLeast(1), 5},
      {Eighty, ecoM, VersionChoice::AtLeast(7), 7},
      {u"A", ecoM, VersionChoice::Exactly(5), 5},
      {u"A", ecoM, VersionChoice::Exactly(AnyVersion), 1},
      {Eighty, ecoM, VersionChoice::Exactly(AnyVersion), 5},
      {Eighty, ecoM, VersionChoice::Exactly(4), 0},
      {std::u16string(17, u'a'), ecoL, VersionChoice::Exactly(1), 1},
      {std::u16string(18, u'a'), ecoL, VersionChoice::Exactly(1), 0},
      {u"1", ecoL, VersionChoice::Exactly(41), 0},
  };
  for (const Case& C : Cases) {
    const EncodedSymbol Encoded = EncodeSymbol(C.Text, C.Level, EncodingAuto, C.Choice);
    const std::string Label = std::to_string(C.Text.size()) + " characters, version " +
                              std::to_string(C.Choice.Version) + (C.Choice.Exact ? " exactly" : " or more");
    EXPECT_EQ(VersionOf(Encoded), C.Expected) << Label;
    if (!Encoded.Symbol) continue;
    EXPECT_EQ(Encoded.Symbol->Version(), C.Expected) << Label;
    EXPECT_EQ(Encoded.Symbol->Columns(), SymbolSide(C.Expected) + 2 * QuietZoneModules) << Label;
    EXPECT_EQ(Encoded.Symbol->FilteredData(), C.Text) << Label;
  }
}

TEST(SymbolEncoding, EmptyTextAtLevelLEncodesNothingUnlessAVersionIsExact) {
  const EncodedSymbol Nothing = EncodeSymbol(u"", ecoL, EncodingAuto, VersionChoice::AtLeast(3));
  ASSERT_TRUE(Nothing.Symbol);
  EXPECT_EQ(Nothing.Symbol->Columns(), 0);
  EXPECT_EQ(Nothing.Version, 3);

  const EncodedSymbol AtM = EncodeSymbol(u"", ecoM, EncodingAuto, VersionChoice::AtLeast(3));
  ASSERT_TRUE(AtM.Symbol);
  EXPECT_EQ(AtM.Symbol->Columns(), SymbolSide(3) + 2 * QuietZoneModules);

  const EncodedSymbol Exact = EncodeSymbol(u"", ecoL, EncodingAuto, VersionChoice::Exactly(2));
  ASSERT_TRUE(Exact.Symbol);
  EXPECT_EQ(Exact.Symbol->Columns(), SymbolSide(2) + 2 * QuietZoneModules);
}

TEST(SymbolEncoding, ATextOverVersionFortyIsMeasured) {
  struct Case {
    std::u16string Text;
    TErrorCorrectionOrdinal Level;
    int Encoding;
    SymbolOverflow Expected;
  };
  const Case Cases[] = {
      {std::u16string(7090, u'7'), ecoL, EncodingAuto, {false, 7090, 7089}},
      {std::u16string(4297, u'Z'), ecoL, EncodingAuto, {false, 4297, 4296}},
      {std::u16string(2954, u'a'), ecoL, EncodingAuto, {true, 2954, 2953}},
      {std::u16string(1000000, u'a'), ecoH, EncodingAuto, {true, 1000000, 1273}},
      {std::u16string(8000, u'7'), ecoL, EncodingSegmented, {false, 8000, 7089}},
  };
  for (const Case& C : Cases) {
    const EncodedSymbol Encoded = EncodeSymbol(C.Text, C.Level, C.Encoding, VersionChoice::AtLeast(1));
    EXPECT_FALSE(Encoded.Symbol) << C.Text.size();
    EXPECT_EQ(Encoded.Overflow.InBytes, C.Expected.InBytes) << C.Text.size();
    EXPECT_EQ(Encoded.Overflow.Needed, C.Expected.Needed) << C.Text.size();
    EXPECT_EQ(Encoded.Overflow.Capacity, C.Expected.Capacity) << C.Text.size();
  }
}

// Two threads encode at once, one with exact versions and one letting the text choose, each
// many times over: every symbol must be the one a lone encoding gives. A version passed through
// anything shared between encodings would let one thread's version into the other's symbols.
TEST(SymbolEncoding, EncodingsOnTwoThreadsNeverMeet) {
  struct Job {
    std::u16string Text;
    TErrorCorrectionOrdinal Level;
    VersionChoice Choice;
  };
  const std::vector<Job> Jobs[2] = {
      {{u"HELLO", ecoH, VersionChoice::Exactly(4)},
       {u"DWG-42 rev.B", ecoQ, VersionChoice::Exactly(3)},
       {u"12345", ecoL, VersionChoice::Exactly(2)}},
      {{u"hello", ecoL, VersionChoice::Exactly(AnyVersion)},
       {u"図面 42", ecoM, VersionChoice::AtLeast(1)},
       {u"https://example.com/dwg/42", ecoM, VersionChoice::AtLeast(2)}},
  };
  std::vector<testing::ModuleGrid> Expected[2];
  for (int Thread = 0; Thread < 2; ++Thread)
    for (const Job& J : Jobs[Thread]) {
      const EncodedSymbol Alone = EncodeSymbol(J.Text, J.Level, EncodingAuto, J.Choice);
      ASSERT_TRUE(Alone.Symbol);
      Expected[Thread].push_back(testing::GridOf(*Alone.Symbol));
    }
  // The exact versions differ from the ones the other thread's texts choose.
  ASSERT_EQ(Expected[0][0].size(), static_cast<std::size_t>(SymbolSide(4) + 2 * QuietZoneModules));
  ASSERT_EQ(Expected[1][0].size(), static_cast<std::size_t>(SymbolSide(1) + 2 * QuietZoneModules));

  // Each thread goes on until both have done their rounds, so that the two overlap however
  // late one of them starts.
  constexpr int Rounds = 10000;
  std::atomic<int> Done[2] = {0, 0};
  std::atomic<int> Wrong[2] = {0, 0};
  auto Run = [&](int Thread) {
    for (int Round = 0; Round < Rounds || Done[1 - Thread] < Rounds; ++Round) {
      const std::size_t I = static_cast<std::size_t>(Round) % Jobs[Thread].size();
      const Job& J = Jobs[Thread][I];
      const EncodedSymbol Encoded = EncodeSymbol(J.Text, J.Level, EncodingAuto, J.Choice);
      if (!Encoded.Symbol || testing::GridOf(*Encoded.Symbol) != Expected[Thread][I]) ++Wrong[Thread];
      ++Done[Thread];
    }
  };
  std::thread First(Run, 0), Second(Run, 1);
  First.join();
  Second.join();
  EXPECT_EQ(Wrong[0], 0) << "of " << Done[0] << " exact-version symbols";
  EXPECT_EQ(Wrong[1], 0) << "of " << Done[1] << " smallest-version symbols";
}

}  // namespace
}  // namespace orvane
