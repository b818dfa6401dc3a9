#include "win32_desktop.h"

#include <windows.h>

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

}  // namespace orvane::cad::win32
