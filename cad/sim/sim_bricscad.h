#pragma once
// BricsCAD's object model in memory over a drawing: every member call is logged in order, so a
// test reads the sequence the insertion made.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim_desktop.h"
#include "sim_drawing.h"

namespace orvane::cad::sim {

class SimBricsCAD : public BricsCADApplication, public OpenDrawings, public std::enable_shared_from_this<SimBricsCAD> {
public:
  // Opens BricsCAD's window on the desktop.
  explicit SimBricsCAD(SimDesktop& Screen);

  WindowHandle HWND() override;
  std::shared_ptr<BricsCADDocument> ActiveDocument() override;
  std::shared_ptr<BricsCADColor> GetInterfaceObject(const std::u16string& ProgID) override;

  void CloseDrawing() { FDrawingOpen = false; }
  // AddSolid fails from this call on (1 = the first).
  void FailAddSolidAt(int Call) { FFailAddSolidAt = Call; }
  // InsertBlock adds no reference from now on.
  void InsertAddsNothing() { FInsertAddsNothing = true; }
  // An entity's Delete fails from this call on (1 = the first from now), leaving the entity in
  // its block as the CAD does.
  void FailDeleteAt(int Call) { FailDeleteBetween(Call, 0); }
  // An entity's Delete fails at the calls First to Last (1 = the first from now; Last 0: on and
  // on), as when some of the entities are on a layer locked meanwhile; 0, 0: no call fails.
  void FailDeleteBetween(int First, int Last) {
    FFailDeleteAt = First;
    FFailDeleteUntil = Last;
    FDeleteCalls = 0;
  }
  // SetActiveLayer fails from this call on (1 = the first).
  void FailSetActiveLayerAt(int Call) { FFailSetActiveLayerAt = Call; }
  // A hatch's AppendOuterLoop or AppendInnerLoop fails from this call on (1 = the first).
  void FailAppendLoopAt(int Call) { FFailAppendLoopAt = Call; }
  // An entity's SetXData fails from this call on (1 = the first).
  void FailSetXDataAt(int Call) { FFailSetXDataAt = Call; }

  // "HWND", "Prompt", "Add <name>", "AddSolid x,y,z x,y,z x,y,z x,y,z", "SetRGB r g b", "TrueColor",
  // "AddLightWeightPolyline x,y x,y ...", "Closed 1", "AddHatch <type> <pattern> <associative>",
  // "AppendOuterLoop", "AppendInnerLoop", "Evaluate", "RegisteredApplications.Add <name>",
  // "SetXData <groups>", "GetXData <application>", "BlockReferenceCount <name>", "GetEntity",
  // "HandleToObject <handle>", "Blocks.Item <name> GetXData <application>",
  // "TextStyles.Add <name>", "FontFile <file>", "AddCentredText <text> x,y,z <height>", "StyleName <name>",
  // "InsertBlock <name> x,y,z <x scale> <y scale> <z scale> <rotation>", "SendCommand", ...
  std::vector<std::string> Calls;
  // The texts run on the document's command line; the clipboard commands among them act on the
  // last object of model space as BricsCAD's do, the user placing the pasted copy at the origin.
  // They come one by one or as the one AutoLISP expression that ends the undo group (UNDO End)
  // once the paste has ended, picked or cancelled.
  std::vector<std::u16string> Commands;
  std::vector<std::u16string> Prompts;

private:
  friend class SimBricsBlock;
  template <class Interface>
  friend class SimBricsEntityOf;
  friend class SimBricsPolyline;
  friend class SimBricsText;
  friend class SimBricsTextStyle;
  friend class SimBricsHatch;
  friend class SimBricsDocument;
  friend class SimBricsModelSpace;
  void Log(const std::string& Call) { Calls.push_back(Call); }

  SimDesktop& FScreen;
  WindowHandle FWindow;
  bool FDrawingOpen = true;
  int FAddSolidCalls = 0;
  int FFailAddSolidAt = 0;
  int FDeleteCalls = 0;
  bool FInsertAddsNothing = false;
  int FFailDeleteAt = 0;
  int FFailDeleteUntil = 0;
  int FAppendLoopCalls = 0;
  int FSetActiveLayerCalls = 0;
  int FFailSetActiveLayerAt = 0;
  int FFailAppendLoopAt = 0;
  int FSetXDataCalls = 0;
  int FFailSetXDataAt = 0;
};

}  // namespace orvane::cad::sim
