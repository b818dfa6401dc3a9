#pragma once
// BricsCAD's object model in memory over a drawing: every member call is logged in order, so a
// test reads the sequence the insertion made.

#include <memory>
#include <string>
#include <vector>

#include "sim_desktop.h"
#include "sim_drawing.h"

namespace orvane::cad::sim {

class SimBricsCAD : public BricsCADApplication, public std::enable_shared_from_this<SimBricsCAD> {
public:
  // Opens BricsCAD's window on the desktop.
  explicit SimBricsCAD(SimDesktop& Screen);

  WindowHandle HWND() override;
  std::shared_ptr<BricsCADDocument> ActiveDocument() override;
  std::shared_ptr<BricsCADColor> GetInterfaceObject(const std::u16string& ProgID) override;

  void CloseDrawing() { FDrawingOpen = false; }
  // AddSolid fails from this call on (1 = the first).
  void FailAddSolidAt(int Call) { FFailAddSolidAt = Call; }

  Drawing Content;
  // "HWND", "Prompt <text>", "Add <name>", "AddSolid x,y x,y x,y x,y", "SetRGB r g b", "TrueColor",
  // "InsertBlock <name> <scale>", "SendCommand <text>", ...
  std::vector<std::string> Calls;
  std::vector<std::u16string> Commands;
  std::vector<std::u16string> Prompts;

private:
  friend class SimBricsBlock;
  friend class SimBricsDocument;
  friend class SimBricsModelSpace;
  void Log(const std::string& Call) { Calls.push_back(Call); }

  WindowHandle FWindow;
  bool FDrawingOpen = true;
  int FAddSolidCalls = 0;
  int FFailAddSolidAt = 0;
};

}  // namespace orvane::cad::sim
