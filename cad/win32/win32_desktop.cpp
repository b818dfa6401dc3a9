/*
 * Implements the desktop services on Win32: finding, querying and activating windows, sending
 * single key events, sleeping, and reading and writing clipboard text. Window handles cross the
 * interface as integers and are converted at each system call. The clipboard methods open the
 * clipboard for one operation and close it before returning; failure shows as nullopt or false.
 */
#include "win32_desktop.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace orvane::cad::win32 {

namespace {

HWND ToWindow(WindowHandle Handle) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(Handle)); }
WindowHandle FromWindow(HWND Window) { return static_cast<WindowHandle>(reinterpret_cast<INT_PTR>(Window)); }

void SendKey(int VirtualKey, bool Up) {
  INPUT Input{};
  Input.type = INPUT_KEYBOARD;
  Input.ki.wVk = static_cast<WORD>(VirtualKey);
  Input.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &Input, sizeof Input);
}

}  // namespace

WindowHandle Win32Desktop::FindWindowByTitle(const std::u16string& Title) {
  return FromWindow(FindWindowW(nullptr, platform::Wide(Title)));
}

bool Win32Desktop::IsWindowEnabled(WindowHandle Window) { return ::IsWindowEnabled(ToWindow(Window)) != FALSE; }
bool Win32Desktop::IsMinimized(WindowHandle Window) { return IsIconic(ToWindow(Window)) != FALSE; }
void Win32Desktop::Restore(WindowHandle Window) { ShowWindow(ToWindow(Window), SW_RESTORE); }
WindowHandle Win32Desktop::ForegroundWindow() { return FromWindow(GetForegroundWindow()); }
void Win32Desktop::SetForegroundWindow(WindowHandle Window) { ::SetForegroundWindow(ToWindow(Window)); }
void Win32Desktop::KeyDown(int VirtualKey) { SendKey(VirtualKey, false); }
void Win32Desktop::KeyUp(int VirtualKey) { SendKey(VirtualKey, true); }
void Win32Desktop::Sleep(int Milliseconds) { ::Sleep(static_cast<DWORD>(Milliseconds)); }

std::optional<std::u16string> Win32Desktop::ClipboardText() {
  // The format test comes first, so the clipboard is not opened when it holds no text. Nullopt
  // also covers a clipboard another program has open, while empty text gives an empty string.
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::u16string> Text;
  if (HANDLE Data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* Units = static_cast<const char16_t*>(GlobalLock(Data))) {
      // The text ends at its terminating zero, never past the memory the clipboard holds.
      const std::size_t Room = GlobalSize(Data) / sizeof(char16_t);
      std::size_t Length = 0;
      while (Length < Room && Units[Length] != 0) ++Length;
      // Copied before unlocking and closing, because the memory belongs to the clipboard; for the
      // same reason it is not freed here.
      Text.emplace(Units, Length);
      GlobalUnlock(Data);
    }
  }
  CloseClipboard();
  return Text;
}

bool Win32Desktop::SetClipboardText(const std::u16string& Text) {
  // SetClipboardData requires movable memory. The extra unit is for the terminating zero: two
  // characters take (2 + 1) * 2 = 6 bytes.
  HGLOBAL Data = GlobalAlloc(GMEM_MOVEABLE, (Text.size() + 1) * sizeof(char16_t));
  if (!Data) return false;
  auto* Units = static_cast<char16_t*>(GlobalLock(Data));
  std::copy(Text.begin(), Text.end(), Units);
  Units[Text.size()] = 0;
  GlobalUnlock(Data);
  // Once SetClipboardData succeeds the memory is the system's; until then it is ours to free.
  if (!OpenClipboard(nullptr)) {
    GlobalFree(Data);
    return false;
  }
  // The old contents must be cleared first; if that fails, the new data is not offered and Data is
  // freed below.
  const bool Set = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, Data);
  CloseClipboard();
  if (!Set) GlobalFree(Data);
  return Set;
}

}  // namespace orvane::cad::win32
