#pragma once
// Attaching to nanoCAD and BricsCAD and handing nanoCAD files to load.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "automation.h"

namespace orvane::cad {

// The exact title of nanoCAD's main window, the only way nanoCAD is found.
constexpr const char16_t* NanoCADWindowTitle = u"nanoCAD 5";
// nanoCAD's application class and its InanoCADApplication interface.
constexpr const char16_t* NanoCADClassId = u"{449354E9-CDD8-4A11-BD82-0D4A3C21E7D2}";
constexpr const char16_t* NanoCADInterfaceId = u"{AFAB189D-226A-4047-B98F-CD75CE56DDE4}";
constexpr const char16_t* BricsCADProgID = u"BricscadApp.AcadApplication";
constexpr const char16_t* BricsCADColorProgID = u"BricscadDb.AcadAcCmColor";

// nanoCAD's application class: Create attaches to the running nanoCAD's application object
// (InanoCADApplication); raises EAutomationError when it cannot be created.
struct CoApplication {
  static std::shared_ptr<NanoCADApplication> Create(AutomationHost& Host) { return Host.CreateNanoCADApplication(); }
};

// True when a BricsCAD application object is running; raises EAutomationError when its ProgID
// is not registered.
bool IsBricsCADActive(AutomationHost& Host);

// Finds nanoCAD's window, attaches App to its application object and, with BringToFront, turns
// window state 2 into 3 and brings the window to the front. False when the window is missing or
// disabled or an automation call fails.
bool ConnectNanoCAD(const CadEnvironment& Cad, std::shared_ptr<NanoCADApplication>& App, bool BringToFront);

// Restores the CAD's main window when minimised, brings it to the front and, when it is in
// front, sends Escape to cancel the CAD's own running command; MainWindow reads the handle anew
// for each step, as the CAD may move it. Raises what MainWindow raises.
void BringCadToFront(const CadEnvironment& Cad, const std::function<WindowHandle()>& MainWindow);

// True when the clipboard commands ("copybase", "erase", "pasteclip" on the last object) act on
// the reference just inserted into model space: model space is the current space, and the
// current layer, which the reference went onto, is on, thawed and unlocked. Otherwise "Last" is
// another object of the user's, or the erase is refused and a second reference stays behind.
// Asks the document for its current space first, then for its current layer.
bool ClipboardCommandsAreSafe(CadDocument& Target);

// True when no command runs or waits for the user in the document (CMDACTIVE 0): only then do
// the insertion's commands go to it, as they would otherwise answer the user's command.
bool CadIsIdle(CadDocument& Target);

// One undo step around its lifetime: StartUndoMark at construction, EndUndoMark at End or at the
// end, whatever ends it, unless the step was left to a command text that closes it itself; an
// EndUndoMark the CAD refuses is dropped.
class UndoStep {
public:
  explicit UndoStep(CadDocument& Target) : FTarget(Target) { FTarget.StartUndoMark(); }
  ~UndoStep() { End(); }
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;

  // Closes the step now; later calls do nothing.
  void End() {
    if (FClosed) return;
    FClosed = true;
    try {
      FTarget.EndUndoMark();
    } catch (const EAutomationError&) {
    }
  }
  // The command just sent closes the step once it has run: nothing more is sent for it.
  void LeaveToCommand() { FClosed = true; }

private:
  CadDocument& FTarget;
  bool FClosed = false;
};

// Feeds a command script to nanoCAD line by line: ";" lines skipped, "^C"/"^c" as Escape,
// each line ended by Enter. Stops silently at the first automation error.
void RunScriptFile(const CadEnvironment& Cad, NanoCADApplication& App, const std::filesystem::path& FileName);

// Loads an AutoLISP (.lsp), VBScript (.vbs) or command script (.scr) file into nanoCAD; any
// automation error is dropped.
void LoadCadFile(const CadEnvironment& Cad, NanoCADApplication& App, const std::filesystem::path& FileName);

}  // namespace orvane::cad
