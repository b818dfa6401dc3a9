#include "sim_desktop.h"

namespace orvane::cad::sim {

WindowHandle SimDesktop::OpenWindow(const std::u16string& Title) {
  const WindowHandle Handle = ++FNext;
  FWindows[Handle] = Window{Title};
  FForeground = Handle;
  return Handle;
}

WindowHandle SimDesktop::FindWindowByTitle(const std::u16string& Title) {
  for (const auto& [Handle, W] : FWindows)
    if (W.Title == Title) return Handle;
  return 0;
}

bool SimDesktop::IsWindowEnabled(WindowHandle Handle) {
  const auto Found = FWindows.find(Handle);
  return Found != FWindows.end() && Found->second.Enabled;
}

bool SimDesktop::IsMinimized(WindowHandle Handle) {
  const auto Found = FWindows.find(Handle);
  return Found != FWindows.end() && Found->second.Minimized;
}

void SimDesktop::Restore(WindowHandle Handle) {
  FLog.push_back("restore " + std::to_string(Handle));
  if (const auto Found = FWindows.find(Handle); Found != FWindows.end()) Found->second.Minimized = false;
}

void SimDesktop::SetForegroundWindow(WindowHandle Handle) {
  FLog.push_back("foreground " + std::to_string(Handle));
  if (!FRefuseForeground && FWindows.count(Handle)) FForeground = Handle;
}

void SimDesktop::KeyDown(int VirtualKey) { FLog.push_back("key down " + std::to_string(VirtualKey)); }
void SimDesktop::KeyUp(int VirtualKey) { FLog.push_back("key up " + std::to_string(VirtualKey)); }
void SimDesktop::Sleep(int Milliseconds) {
  FNow += Milliseconds; FLog.push_back("sleep " + std::to_string(Milliseconds)); }

std::optional<std::u16string> SimDesktop::ClipboardText() { return ClipboardTextHeld; }

bool SimDesktop::SetClipboardText(const std::u16string& Text) {
  if (RefuseClipboard) return false;
  ClipboardTextHeld = Text;
  ClipboardHoldsCadObjects = false;
  return true;
}

std::vector<int> SimDesktop::Sleeps() const {
  std::vector<int> Waits;
  for (const std::string& Entry : FLog)
    if (Entry.rfind("sleep ", 0) == 0) Waits.push_back(std::stoi(Entry.substr(6)));
  return Waits;
}

}  // namespace orvane::cad::sim
