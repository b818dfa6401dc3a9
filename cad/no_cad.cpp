#include "no_cad.h"

#include <chrono>
#include <thread>

namespace orvane::cad {

void NoCadDesktop::Sleep(int Milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds)); }

std::shared_ptr<NanoCADApplication> NoCadHost::CreateNanoCADApplication() {
  throw EAutomationError("Class not registered");
}

std::u16string NoCadHost::ClassIdFromProgID(const std::u16string&) { throw EAutomationError("Invalid class string"); }

std::shared_ptr<BricsCADApplication> NoCadHost::GetActiveObject(const std::u16string&) {
  throw EAutomationError("Operation unavailable");
}

#ifndef _WIN32
CadEnvironment& DefaultCadEnvironment() {
  static NoCadDesktop Screen;
  static NoCadHost Host;
  static CadEnvironment Environment{Screen, Host};
  return Environment;
}
#endif

}  // namespace orvane::cad
