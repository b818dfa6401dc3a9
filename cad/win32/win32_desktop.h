#pragma once
// The desktop on Windows: the system's window, keyboard and sleep functions.

#include "cad/automation.h"

namespace orvane::cad::win32 {

class Win32Desktop : public Desktop {
public:
  WindowHandle FindWindowByTitle(const std::u16string& Title) override;
  bool IsWindowEnabled(WindowHandle Window) override;
  bool IsMinimized(WindowHandle Window) override;
  void Restore(WindowHandle Window) override;
  WindowHandle ForegroundWindow() override;
  void SetForegroundWindow(WindowHandle Window) override;
  void KeyDown(int VirtualKey) override;
  void KeyUp(int VirtualKey) override;
  void Sleep(int Milliseconds) override;
  // CF_UNICODETEXT; another process holding the clipboard open is a refusal.
  std::optional<std::u16string> ClipboardText() override;
  bool SetClipboardText(const std::u16string& Text) override;
};

}  // namespace orvane::cad::win32
