#pragma once
// The CAD environment of a system without the CAD programs: a desktop with no CAD windows whose
// waits really wait, and no registered automation classes. nanoCAD is then "not running":
// the block file is still written and nothing else happens.

#include "automation.h"

namespace orvane::cad {

class NoCadDesktop : public Desktop {
public:
  WindowHandle FindWindowByTitle(const std::u16string&) override { return 0; }
  bool IsWindowEnabled(WindowHandle) override { return false; }
  bool IsMinimized(WindowHandle) override { return false; }
  void Restore(WindowHandle) override {}
  WindowHandle ForegroundWindow() override { return 0; }
  void SetForegroundWindow(WindowHandle) override {}
  void KeyDown(int) override {}
  void KeyUp(int) override {}
  void Sleep(int Milliseconds) override;
  std::optional<std::u16string> ClipboardText() override { return std::nullopt; }
  bool SetClipboardText(const std::u16string&) override { return false; }
};

class NoCadHost : public AutomationHost {
public:
  std::shared_ptr<NanoCADApplication> CreateNanoCADApplication() override;
  std::u16string ClassIdFromProgID(const std::u16string& ProgID) override;
  std::shared_ptr<BricsCADApplication> GetActiveObject(const std::u16string& ClassId) override;
};

// The environment the program runs against on this system, for the life of the process.
CadEnvironment& DefaultCadEnvironment();

}  // namespace orvane::cad
