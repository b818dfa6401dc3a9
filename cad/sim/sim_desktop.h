#pragma once
// A desktop in memory: windows that can be opened, disabled, minimised and brought to the
// front. Keys and waits are recorded instead of being sent or slept.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cad/automation.h"

namespace orvane::cad::sim {

class SimDesktop : public Desktop {
public:
  // Opens a top-level window; it becomes the foreground window.
  WindowHandle OpenWindow(const std::u16string& Title);
  void SetEnabled(WindowHandle Window, bool Enabled) { FWindows.at(Window).Enabled = Enabled; }
  void Minimize(WindowHandle Window) { FWindows.at(Window).Minimized = true; }
  // While set, SetForegroundWindow changes nothing, as when the system refuses the request.
  void RefuseForeground(bool Refuse) { FRefuseForeground = Refuse; }

  WindowHandle FindWindowByTitle(const std::u16string& Title) override;
  bool IsWindowEnabled(WindowHandle Window) override;
  bool IsMinimized(WindowHandle Window) override;
  void Restore(WindowHandle Window) override;
  WindowHandle ForegroundWindow() override { return FForeground; }
  void SetForegroundWindow(WindowHandle Window) override;
  void KeyDown(int VirtualKey) override;
  void KeyUp(int VirtualKey) override;
  void Sleep(int Milliseconds) override;
  std::optional<std::u16string> ClipboardText() override;
  bool SetClipboardText(const std::u16string& Text) override;

  // The clipboard: text, or the objects a CAD's copy command put there (which no text stands for).
  std::optional<std::u16string> ClipboardTextHeld;
  bool ClipboardHoldsCadObjects = false;
  // A CAD's copy command takes the clipboard.
  void CadCopiesToClipboard() {
    ClipboardTextHeld.reset();
    ClipboardHoldsCadObjects = true;
  }
  // While set, SetClipboardText is refused, as when another program holds the clipboard open.
  bool RefuseClipboard = false;

  // What happened, in order: "restore 2", "foreground 2", "key down 27", "key up 27", "sleep 500".
  const std::vector<std::string>& Log() const { return FLog; }
  // The waits only.
  std::vector<int> Sleeps() const;
  // The milliseconds slept so far: the desktop's clock.
  long long Now() const { return FNow; }
  void ClearLog() { FLog.clear(); }

private:
  struct Window {
    std::u16string Title;
    bool Enabled = true;
    bool Minimized = false;
  };
  std::map<WindowHandle, Window> FWindows;
  WindowHandle FNext = 1;
  WindowHandle FForeground = 0;
  bool FRefuseForeground = false;
  long long FNow = 0;
  std::vector<std::string> FLog;
};

}  // namespace orvane::cad::sim
