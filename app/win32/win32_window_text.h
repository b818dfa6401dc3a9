#pragma once
// A window's text as the program holds text.

#include <windows.h>

#include <algorithm>
#include <string>

namespace orvane {

inline std::u16string WindowText(HWND Window) {
  const int Length = GetWindowTextLengthW(Window);
  std::u16string Text(static_cast<std::size_t>(Length) + 1, u'\0');
  const int Copied = GetWindowTextW(Window, reinterpret_cast<wchar_t*>(Text.data()), Length + 1);
  Text.resize(static_cast<std::size_t>(std::max(Copied, 0)));
  return Text;
}

}  // namespace orvane
