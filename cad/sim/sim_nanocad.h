#pragma once
// nanoCAD in memory: its window on a SimDesktop, its command line (which really loads the
// AutoLISP files it is told to load), and a drawing whose model space takes block references.

#include <memory>
#include <string>
#include <vector>

#include "lisp_reader.h"
#include "sim_desktop.h"
#include "sim_drawing.h"

namespace orvane::cad::sim {

class SimNanoCAD : public NanoCADApplication, public OpenDrawings, public std::enable_shared_from_this<SimNanoCAD> {
public:
  // Opens nanoCAD's window, titled "nanoCAD 5", on the desktop.
  explicit SimNanoCAD(SimDesktop& Screen);

  int WindowState() override { return FWindowState; }
  void SetWindowState(int State) override;
  WindowHandle MainWindow() override { return FWindow; }
  void CommandInput(const std::u16string& Text) override;
  std::shared_ptr<NanoCADDocument> ActiveDocument() override;

  // Test controls.
  void SetInitialWindowState(int State) { FWindowState = State; }
  void CloseDrawing() { FDrawingOpen = false; }
  // Loads fail from now on, as when nanoCAD cannot load the file.
  void RefuseLoads() { FRefuseLoads = true; }
  // From now on a load starts Start milliseconds of the desktop's clock after its command and
  // carries out one form of the file every PerForm milliseconds from then on (all at once when
  // 0), as a real CAD loads a large file in its own time: a block is defined only when its ENDBLK
  // comes, and CMDACTIVE is 1 until the last form is through.
  void DelayLoads(int Start, int PerForm = 0) {
    FLoadDelay = Start;
    FFormTime = PerForm;
  }
  // The loads still under way finish now, every form of theirs at once, as a load the insertion
  // gave up on finishes later.
  void FinishLateLoads();
  // True from a load's command until its last form is through.
  bool Loading() const { return !FPendingLoads.empty(); }
  // InsertBlock adds no reference from now on, and answers as if it had.
  void InsertAddsNothing() { FInsertAddsNothing = true; }

  // The texts received through the application's command input (which loads AutoLISP files),
  // through the document's command line (which runs the clipboard commands), and through both
  // in the order they arrived.
  std::vector<std::u16string> CommandInputs;
  std::vector<std::u16string> DocumentCommands;
  std::vector<std::u16string> Commands;
  std::vector<int> WindowStatesWritten;
  std::vector<LoadError> LoadErrors;

private:
  friend class SimNanoDocument;
  friend class SimModelSpace;
  void DocumentCommand(const std::u16string& Text);
  // Reads the file of a load as it starts; nothing when it cannot be loaded (LoadErrors says why).
  std::unique_ptr<LispLoad> StartLoad(const std::u16string& Path);
  // Carries out the forms whose time has come.
  void CatchUp();

  SimDesktop& FScreen;
  WindowHandle FWindow;
  int FWindowState = 3;
  bool FDrawingOpen = true;
  bool FRefuseLoads = false;
  int FLoadDelay = 0;
  int FFormTime = 0;
  bool FInsertAddsNothing = false;
  // A load sent: its file, started once its first form is due, its next form's time, and the
  // time between its forms.
  struct PendingLoad {
    std::u16string Path;
    long long Due;
    int FormTime;
    std::unique_ptr<LispLoad> Started;
  };
  std::vector<PendingLoad> FPendingLoads;
};

}  // namespace orvane::cad::sim
