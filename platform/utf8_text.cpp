/*
 * Decodes UTF-8 strictly into UTF-16, one code point at a time. DecodeUtf8 takes each code point
 * and its length from DecodeUtf8CodePoint and adds it to the text with AppendCodePoint. A length
 * of 0 ends the walk, and the text decoded so far is dropped.
 */
#include "utf8_text.h"

namespace orvane::platform {

std::size_t DecodeUtf8CodePoint(std::string_view Bytes, std::size_t Offset, char32_t& CodePoint) {
  const unsigned char Lead = static_cast<unsigned char>(Bytes[Offset]);
  if (Lead < 0x80) {
    CodePoint = Lead;
    return 1;
  }
  std::size_t Length;
  char32_t Smallest;
  // C0 and C1 could only start overlong forms and F5 upwards only code points past U+10FFFF, so no
  // branch takes them.
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2, CodePoint = Lead & 0x1F, Smallest = 0x80;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3, CodePoint = Lead & 0x0F, Smallest = 0x800;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4, CodePoint = Lead & 0x07, Smallest = 0x10000;
  } else {
    return 0;
  }
  if (Bytes.size() - Offset < Length) return 0;
  for (std::size_t K = 1; K < Length; ++K) {
    const unsigned char Next = static_cast<unsigned char>(Bytes[Offset + K]);
    if ((Next & 0xC0) != 0x80) return 0;
    CodePoint = (CodePoint << 6) | (Next & 0x3F);
  }
  // Smallest catches overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (CodePoint < Smallest || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF)) return 0;
  return Length;
}

void AppendCodePoint(std::u16string& Text, char32_t CodePoint) {
  if (CodePoint >= 0x10000) {
    // U+1F600 leaves 0xF600, which splits into D83D and DE00.
    Text.push_back(static_cast<char16_t>(0xD800 + ((CodePoint - 0x10000) >> 10)));
    Text.push_back(static_cast<char16_t>(0xDC00 + ((CodePoint - 0x10000) & 0x3FF)));
  } else {
    Text.push_back(static_cast<char16_t>(CodePoint));
  }
}

std::optional<std::u16string> DecodeUtf8(std::string_view Bytes, std::size_t* InvalidOffset) {
  std::u16string Text;
  // UTF-16 needs no more units than UTF-8 has bytes.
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

}  // namespace orvane::platform
