#pragma once
// The surrogate pairs of UTF-16: which code units are halves of a pair, where a character takes
// two units, and the code point a pair stands for. Every layer that walks text by characters
// asks here instead of repeating the ranges.

#include <cstddef>
#include <string_view>

namespace orvane::unicode {

// True for the first half of a surrogate pair (U+D800 to U+DBFF).
constexpr bool IsHighSurrogate(char32_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
// True for the second half of a surrogate pair (U+DC00 to U+DFFF).
constexpr bool IsLowSurrogate(char32_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }
// True for either half (U+D800 to U+DFFF): a value that is no character on its own.
constexpr bool IsSurrogate(char32_t Unit) { return Unit >= 0xD800 && Unit <= 0xDFFF; }

// The code point (U+10000 to U+10FFFF) that a high and a low surrogate stand for together.
constexpr char32_t CodePointOfPair(char16_t High, char16_t Low) {
  return 0x10000 + ((char32_t{High} - 0xD800) << 10) + (char32_t{Low} - 0xDC00);
}

// True when a surrogate pair starts at At: a high surrogate with a low one after it.
constexpr bool PairStartsAt(std::u16string_view Text, std::size_t At) {
  return At + 1 < Text.size() && IsHighSurrogate(Text[At]) && IsLowSurrogate(Text[At + 1]);
}

// The code units of the character at At (< Text.size()): 2 where a surrogate pair starts, else 1.
constexpr std::size_t CharacterLength(std::u16string_view Text, std::size_t At) {
  return PairStartsAt(Text, At) ? 2 : 1;
}

}  // namespace orvane::unicode
