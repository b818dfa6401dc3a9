/*
 * Converts between UTF-16 text and UTF-8 bytes. On the way out, ForEachCodePoint joins surrogate
 * pairs and replaces lone halves for both TextToUtf8 and Utf8Length, so the two agree on the size.
 * On the way in, DecodeUtf8CodePoint checks one sequence at a time and AppendCodePoint stores the
 * result; DecodeUtf8 stops at the first failure, while Utf8ToText puts in a replacement and goes
 * on.
 */
#include "utf8.h"

#include "utf16.h"

namespace orvane::unicode {

namespace {

constexpr char16_t Replacement = 0xFFFD;

// Calls Emit with each code point of Text, U+FFFD in place of a lone surrogate.
template <typename Visitor>
void ForEachCodePoint(std::u16string_view Text, Visitor&& Emit) {
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char16_t Unit = Text[I];
    if (PairStartsAt(Text, I)) {
      Emit(CodePointOfPair(Unit, Text[I + 1]));
      // Skips the low half, which would otherwise be emitted again as a lone surrogate.
      ++I;
    } else if (IsSurrogate(Unit)) {
      Emit(char32_t{Replacement});
    } else {
      Emit(char32_t{Unit});
    }
  }
}

}  // namespace

std::string TextToUtf8(std::u16string_view Text) {
  std::string Result;
  // A lower bound, as each code unit yields at least one byte; text beyond ASCII makes the string
  // grow.
  Result.reserve(Text.size());
  ForEachCodePoint(Text, [&Result](char32_t C) {
    if (C < 0x80) {
      Result.push_back(static_cast<char>(C));
    } else if (C < 0x800) {
      // U+00E9 becomes 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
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

// On a return of 0, CodePoint may hold a partly built value, so callers must test the length
// before using it.
std::size_t DecodeUtf8CodePoint(std::string_view Bytes, std::size_t Offset, char32_t& CodePoint) {
  const unsigned char Lead = static_cast<unsigned char>(Bytes[Offset]);
  if (Lead < 0x80) {
    CodePoint = Lead;
    return 1;
  }
  std::size_t Length;
  char32_t Smallest;
  // C0 and C1 could only begin overlong forms, and leads above F4 only values past U+10FFFF, so
  // both fall through to the failure, as do stray continuation bytes.
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2, CodePoint = Lead & 0x1F, Smallest = 0x80;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3, CodePoint = Lead & 0x0F, Smallest = 0x800;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4, CodePoint = Lead & 0x07, Smallest = 0x10000;
  } else {
    return 0;
  }
  // Keeps the loop below from reading past the end when a sequence is cut short.
  if (Bytes.size() - Offset < Length) return 0;
  for (std::size_t K = 1; K < Length; ++K) {
    const unsigned char Next = static_cast<unsigned char>(Bytes[Offset + K]);
    if ((Next & 0xC0) != 0x80) return 0;
    CodePoint = (CodePoint << 6) | (Next & 0x3F);
  }
  // Catches what the lead byte alone cannot show: E0 80 80 decodes to 0, below 0x800, and ED A0 80
  // to the surrogate U+D800.
  if (CodePoint < Smallest || CodePoint > 0x10FFFF || IsSurrogate(CodePoint)) return 0;
  return Length;
}

void AppendCodePoint(std::u16string& Text, char32_t CodePoint) {
  if (CodePoint >= 0x10000) {
    // U+1F600 less 0x10000 is 0xF600: the top bits 0x3D give D83D, the low ten bits 0x200 give
    // DE00.
    Text.push_back(static_cast<char16_t>(0xD800 + ((CodePoint - 0x10000) >> 10)));
    Text.push_back(static_cast<char16_t>(0xDC00 + ((CodePoint - 0x10000) & 0x3FF)));
  } else {
    Text.push_back(static_cast<char16_t>(CodePoint));
  }
}

std::optional<std::u16string> DecodeUtf8(std::string_view Bytes, std::size_t* InvalidOffset) {
  std::u16string Text;
  // Enough for the whole result, since no sequence yields more code units than it has bytes.
  Text.reserve(Bytes.size());
  for (std::size_t I = 0; I < Bytes.size();) {
    char32_t CodePoint = 0;
    const std::size_t Length = DecodeUtf8CodePoint(Bytes, I, CodePoint);
    if (Length == 0) {
      if (InvalidOffset != nullptr) *InvalidOffset = I;
      return std::nullopt;
    }
    AppendCodePoint(Text, CodePoint);
    I += Length;
  }
  return Text;
}

std::u16string Utf8ToText(std::string_view Bytes, bool* Lossy) {
  std::u16string Text;
  Text.reserve(Bytes.size());
  bool Replaced = false;
  for (std::size_t I = 0; I < Bytes.size();) {
    char32_t CodePoint = 0;
    const std::size_t Length = DecodeUtf8CodePoint(Bytes, I, CodePoint);
    if (Length == 0) {
      Text.push_back(Replacement);
      Replaced = true;
      // Moves on by one byte only, so a valid character right after the bad byte survives: E2 41
      // gives U+FFFD and then "A".
      ++I;
      continue;
    }
    AppendCodePoint(Text, CodePoint);
    I += Length;
  }
  if (Lossy != nullptr) *Lossy = Replaced;
  return Text;
}

bool HasLoneSurrogate(std::u16string_view Text) {
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (IsHighSurrogate(Text[I]) && I + 1 < Text.size() && IsLowSurrogate(Text[I + 1])) {
      ++I;
      continue;
    }
    // No pair starts here, so either half stands alone, including a low one that comes before a
    // high one.
    if (IsHighSurrogate(Text[I]) || IsLowSurrogate(Text[I])) return true;
  }
  return false;
}

}  // namespace orvane::unicode
