#pragma once
// The program's UTF-16 text as the wide strings of the Windows API take it (Windows only).

#include <string>

namespace orvane::platform {

// The text's characters as a null-terminated wide string; valid while Text lives unchanged.
// Windows' wchar_t is UTF-16, as char16_t is.
inline const wchar_t* Wide(const std::u16string& Text) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "a wide character of Windows is one UTF-16 unit");
  return reinterpret_cast<const wchar_t*>(Text.c_str());
}

}  // namespace orvane::platform
