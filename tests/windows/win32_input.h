#pragma once
// What a user's keyboard and mouse do to the native window, as messages.

#include <windows.h>

#include <string>

namespace orvane::testing {

// A child's place in its window's client area.
inline RECT PlaceInClient(HWND Window, HWND Child) {
  RECT R{};
  GetWindowRect(Child, &R);
  MapWindowPoints(nullptr, Window, reinterpret_cast<POINT*>(&R), 2);
  return R;
}

// Sizes the window so that its client area is Width x Height, whatever its frame.
inline void ResizeClientTo(HWND Window, int Width, int Height) {
  RECT Frame{}, Client{};
  GetWindowRect(Window, &Frame);
  GetClientRect(Window, &Client);
  SetWindowPos(Window, nullptr, 0, 0, Width + (Frame.right - Frame.left) - Client.right,
               Height + (Frame.bottom - Frame.top) - Client.bottom, SWP_NOMOVE | SWP_NOZORDER);
}

// Characters as the keyboard sends them into an edit control; the first replaces the whole
// text when asked.
inline void TypeChars(HWND Edit, const std::u16string& Text, bool ReplaceAll) {
  SetFocus(Edit);
  if (ReplaceAll) SendMessageW(Edit, EM_SETSEL, 0, -1);
  for (char16_t C : Text) SendMessageW(Edit, WM_CHAR, C, 1);
}

}  // namespace orvane::testing
