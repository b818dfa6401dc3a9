#pragma once
// The system's automation services on Windows: COM, through which nanoCAD's application class
// is created and the running BricsCAD is found.

#include <memory>

#include "cad/automation.h"

namespace orvane::cad::win32 {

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
