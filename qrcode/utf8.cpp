#include "utf8.h"

namespace orvane {

namespace {

bool IsHighSurrogate(char16_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

// Calls Emit with each code point of Text, U+FFFD in place of a lone surrogate.
template <typename Visitor>
void ForEachCodePoint(std::u16string_view Text, Visitor&& Emit) {
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char16_t Unit = Text[I];
    if (IsHighSurrogate(Unit) && I + 1 < Text.size() && IsLowSurrogate(Text[I + 1])) {
      Emit(0x10000 + ((char32_t{Unit} - 0xD800) << 10) + (char32_t{Text[I + 1]} - 0xDC00));
      ++I;
    } else if (IsHighSurrogate(Unit) || IsLowSurrogate(Unit)) {
      Emit(char32_t{0xFFFD});
    } else {
      Emit(char32_t{Unit});
    }
  }
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view Text) {
  std::string Result;
  Result.reserve(Text.size());
  ForEachCodePoint(Text, [&Result](char32_t C) {
    if (C < 0x80) {
      Result.push_back(static_cast<char>(C));
    } else if (C < 0x800) {
      Result.push_back(static_cast<char>(0xC0 | (C >> 6)));
      Result.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    } else if (C < 0x10000) {
      Result.push_back(static_cast<char>(0xE0 | (C >> 12)));
      Result.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
      Result.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    } else {
      Result.push_back(static_cast<char>(0xF0 | (C >> 18)));
      Result.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
      Result.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
      Result.push_back(static_cast<char>(0x80 | (C & 0x3F)));
    }
  });
  return Result;
}

long long Utf8Length(std::u16string_view Text) {
  long long Length = 0;
  ForEachCodePoint(Text, [&Length](char32_t C) { Length += C < 0x80 ? 1 : C < 0x800 ? 2 : C < 0x10000 ? 3 : 4; });
  return Length;
}

}  // namespace orvane
