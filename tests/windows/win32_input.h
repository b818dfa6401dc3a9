#pragma once
// What a user's keyboard and mouse do to the native window, as messages.

#include <windows.h>

#include <algorithm>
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

// Puts Text on the clipboard as a user's copy would.
inline void PutOnClipboard(HWND Owner, const std::u16string& Text) {
  if (!OpenClipboard(Owner)) return;
  EmptyClipboard();
  const HGLOBAL Data = GlobalAlloc(GMEM_MOVEABLE, (Text.size() + 1) * sizeof(char16_t));
  auto* Locked = static_cast<char16_t*>(GlobalLock(Data));
  std::copy(Text.c_str(), Text.c_str() + Text.size() + 1, Locked);
  GlobalUnlock(Data);
  SetClipboardData(CF_UNICODETEXT, Data);
  CloseClipboard();
}

// The clipboard's text, as a user's paste elsewhere would find it.
inline std::u16string ClipboardText(HWND Owner) {
  std::u16string Text;
  if (!OpenClipboard(Owner)) return Text;
  if (const HANDLE Data = GetClipboardData(CF_UNICODETEXT))
    if (const auto* Locked = static_cast<const char16_t*>(GlobalLock(Data))) {
      Text = Locked;
      GlobalUnlock(Data);
    }
  CloseClipboard();
  return Text;
}

}  // namespace orvane::testing
