#pragma once
// The CAD environment on Windows: the system's window functions and COM automation, with
// nanoCAD and BricsCAD called late-bound through their AutoCAD-compatible object models.

#include <memory>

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
};

class ScopedMessageFilter;

class Win32AutomationHost : public AutomationHost {
public:
  // Joins the calling thread to a single-threaded apartment (the UI thread's) and registers the
  // message filter that retries the calls a busy CAD rejects.
  Win32AutomationHost();
  ~Win32AutomationHost() override;

  std::shared_ptr<NanoCADApplication> CreateNanoCADApplication() override;
  std::u16string ClassIdFromProgID(const std::u16string& ProgID) override;
  std::shared_ptr<BricsCADApplication> GetActiveObject(const std::u16string& ClassId) override;

private:
  bool FInitialized = false;
  std::unique_ptr<ScopedMessageFilter> FFilter;
};

}  // namespace orvane::cad::win32
