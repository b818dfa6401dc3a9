#include "utf8_text.h"

namespace orvane::platform {

std::optional<std::u16string> DecodeUtf8(std::string_view Bytes, std::size_t* InvalidOffset) {
  std::u16string Text;
  Text.reserve(Bytes.size());
  std::size_t I = 0;
  auto Fail = [&](std::size_t Offset) -> std::optional<std::u16string> {
    if (InvalidOffset != nullptr) *InvalidOffset = Offset;
    return std::nullopt;
  };
  while (I < Bytes.size()) {
    const unsigned char Lead = static_cast<unsigned char>(Bytes[I]);
    if (Lead < 0x80) {
      Text.push_back(Lead);
      ++I;
      continue;
    }
    int Length;
    char32_t CodePoint;
    char32_t Smallest;
    if (Lead >= 0xC2 && Lead <= 0xDF) {
      Length = 2, CodePoint = Lead & 0x1F, Smallest = 0x80;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
      Length = 3, CodePoint = Lead & 0x0F, Smallest = 0x800;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
      Length = 4, CodePoint = Lead & 0x07, Smallest = 0x10000;
    } else {
      return Fail(I);
    }
    for (int K = 1; K < Length; ++K) {
      if (I + K >= Bytes.size()) return Fail(I);
      const unsigned char Next = static_cast<unsigned char>(Bytes[I + K]);
      if ((Next & 0xC0) != 0x80) return Fail(I);
      CodePoint = (CodePoint << 6) | (Next & 0x3F);
    }
    if (CodePoint < Smallest || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
      return Fail(I);
    if (CodePoint >= 0x10000) {
      Text.push_back(static_cast<char16_t>(0xD800 + ((CodePoint - 0x10000) >> 10)));
      Text.push_back(static_cast<char16_t>(0xDC00 + ((CodePoint - 0x10000) & 0x3FF)));
    } else {
      Text.push_back(static_cast<char16_t>(CodePoint));
    }
    I += Length;
  }
  return Text;
}

}  // namespace orvane::platform
