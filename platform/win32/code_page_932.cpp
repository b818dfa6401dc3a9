// Code page 932 by MultiByteToWideChar, strict: a pair the code page leaves undefined fails
// instead of becoming its default character.

#include <windows.h>

#include "platform/code_page_932_by_system.h"

namespace orvane::platform::detail {

namespace {

constexpr UINT CodePage932 = 932;

// The length of the text of Bytes, 0 when a character in them is undefined.
int StrictLength(std::string_view Bytes) {
  return MultiByteToWideChar(CodePage932, MB_ERR_INVALID_CHARS, Bytes.data(), static_cast<int>(Bytes.size()), nullptr,
                             0);
}

// Whole characters only: a byte of 81-9F or E0-FC starts two.
std::size_t CharacterLength(unsigned char Byte) { return (Byte >= 0x81 && Byte <= 0x9F) || Byte >= 0xE0 ? 2 : 1; }

}  // namespace

std::optional<std::u16string> SystemCodePage932ToText(std::string_view Bytes, std::size_t& InvalidOffset) {
  if (Bytes.empty()) return std::u16string();
  const int Length = StrictLength(Bytes);
  if (Length == 0) {
    // The converter does not say where; a second pass, one character at a time, does.
    InvalidOffset = 0;
    while (InvalidOffset < Bytes.size()) {
      const std::size_t Size = CharacterLength(static_cast<unsigned char>(Bytes[InvalidOffset]));
      if (StrictLength(Bytes.substr(InvalidOffset, Size)) == 0) break;
      InvalidOffset += Size;
    }
    return std::nullopt;
  }
  std::u16string Text(static_cast<std::size_t>(Length), u'\0');
  MultiByteToWideChar(CodePage932, MB_ERR_INVALID_CHARS, Bytes.data(), static_cast<int>(Bytes.size()),
                      reinterpret_cast<wchar_t*>(Text.data()), Length);
  return Text;
}

}  // namespace orvane::platform::detail
