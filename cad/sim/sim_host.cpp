#include "sim_host.h"

#include "cad/cad_connection.h"

namespace orvane::cad::sim {

namespace {
constexpr const char16_t* BricsCADClassId = u"{7B5C2CC4-94C4-4C3A-8A1D-0B1D1E3F4A51}";
}

std::shared_ptr<NanoCADApplication> SimAutomationHost::CreateNanoCADApplication() {
  if (!NanoCAD) throw EAutomationError("Class not registered");
  return NanoCAD;
}

std::u16string SimAutomationHost::ClassIdFromProgID(const std::u16string& ProgID) {
  if (ProgID == BricsCADProgID && BricsCADInstalled) return BricsCADClassId;
  throw EAutomationError("Invalid class string");
}

std::shared_ptr<BricsCADApplication> SimAutomationHost::GetActiveObject(const std::u16string& ClassId) {
  if (ClassId != BricsCADClassId || !BricsCAD) throw EAutomationError("Operation unavailable");
  return BricsCAD;
}

std::shared_ptr<SimNanoCAD> SimCad::StartNanoCAD() {
  Host.NanoCAD = std::make_shared<SimNanoCAD>(Screen);
  return Host.NanoCAD;
}

std::shared_ptr<SimBricsCAD> SimCad::StartBricsCAD() {
  Host.BricsCADInstalled = true;
  Host.BricsCAD = std::make_shared<SimBricsCAD>(Screen);
  return Host.BricsCAD;
}

}  // namespace orvane::cad::sim
