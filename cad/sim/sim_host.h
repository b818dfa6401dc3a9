#pragma once
// The system's automation services in memory: which classes and ProgIDs are registered and
// which objects are running.

#include <map>
#include <memory>

#include "sim_bricscad.h"
#include "sim_nanocad.h"

namespace orvane::cad::sim {

class SimAutomationHost : public AutomationHost {
public:
  // nanoCAD's application class; null: the class is not registered.
  std::shared_ptr<SimNanoCAD> NanoCAD;
  // BricsCAD: installed (its ProgID registered) and, when Running is set, running.
  bool BricsCADInstalled = false;
  std::shared_ptr<SimBricsCAD> BricsCAD;

  std::shared_ptr<NanoCADApplication> CreateNanoCADApplication() override;
  std::u16string ClassIdFromProgID(const std::u16string& ProgID) override;
  std::shared_ptr<BricsCADApplication> GetActiveObject(const std::u16string& ClassId) override;
};

// A simulated desktop and host together, as the insertion takes them.
struct SimCad {
  SimDesktop Screen;
  SimAutomationHost Host;
  CadEnvironment Environment{Screen, Host};

  // Starts nanoCAD: its window opens on the desktop and its class answers.
  std::shared_ptr<SimNanoCAD> StartNanoCAD();
  // Installs and starts BricsCAD.
  std::shared_ptr<SimBricsCAD> StartBricsCAD();
};

}  // namespace orvane::cad::sim
