#include "unicode/utf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orvane::unicode {
namespace {

TEST(Utf16, SurrogateRangesEndExactlyAtTheirBounds) {
  struct Case {
    char32_t Unit;
    bool High, Low;
  };
  const Case Cases[] = {
      {0xD7FF, false, false}, {0xD800, true, false},  {0xDBFF, true, false},   {0xDC00, false, true},
      {0xDFFF, false, true},  {0xE000, false, false}, {0x1D800, false, false},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(IsHighSurrogate(C.Unit), C.High) << std::hex << static_cast<std::uint32_t>(C.Unit);
    EXPECT_EQ(IsLowSurrogate(C.Unit), C.Low) << std::hex << static_cast<std::uint32_t>(C.Unit);
    EXPECT_EQ(IsSurrogate(C.Unit), C.High || C.Low) << std::hex << static_cast<std::uint32_t>(C.Unit);
  }
}

TEST(Utf16, PairGivesItsCodePointFromTheFirstToTheLast) {
  EXPECT_EQ(CodePointOfPair(0xD800, 0xDC00), U'\U00010000');
  EXPECT_EQ(CodePointOfPair(0xD83D, 0xDE00), U'\U0001F600');
  EXPECT_EQ(CodePointOfPair(0xDBFF, 0xDFFF), U'\U0010FFFF');
}

TEST(Utf16, CharacterTakesTwoUnitsOnlyWhereAWholePairStarts) {
  struct Case {
    std::u16string Text;
    std::size_t At, Length;
  };
  const Case Cases[] = {
      {u"a\U0001F600", 0, 1},
      {u"a\U0001F600", 1, 2},
      {u"a\U0001F600", 2, 1},  // the low half met on its own
      {u"\xD83D", 0, 1},       // a high half at the end
      {u"\xD83D"
       u"a",
       0, 1},                         // a high half before no low one
      {u"\xDE00\xD83D", 0, 1},        // halves in the wrong order
      {u"\xD83D\xD83D\xDE00", 0, 1},  // two highs: only the second starts the pair
      {u"\xD83D\xD83D\xDE00", 1, 2},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(CharacterLength(C.Text, C.At), C.Length) << "at " << C.At;
    EXPECT_EQ(PairStartsAt(C.Text, C.At), C.Length == 2) << "at " << C.At;
  }
}

}  // namespace
}  // namespace orvane::unicode
