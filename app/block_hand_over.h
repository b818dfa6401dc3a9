#pragma once
// The end of every insertion: the block inserted at the origin of model space and, where the
// clipboard commands act on that reference, handed to the user to place through them.

#include <functional>
#include <string>
#include <vector>

#include "cad/automation.h"
#include "cad/cad_connection.h"
#include "insertion_outcome.h"
#include "insertion_progress.h"

namespace orvane {

// What differs between the CADs at the hand-over: their command texts, how the undo step ends
// after them, and the pause before them.
struct HandOverCommands {
  // Sent in turn: the reference copied with its base point at the origin, erased, and pasted for
  // the user to place.
  std::vector<std::u16string> Texts;
  // The last text closes the undo step itself once the user has placed the copy. Otherwise the
  // step is closed once the CAD has no command running (CMDACTIVE 0), asked at an interval up to
  // a limit: SendCommand returns while the paste still waits for the user's point.
  bool TextClosesUndoStep = false;
  // Milliseconds waited before the commands are sent.
  int PauseBefore = 0;
};

// What the hand-over did: Inserted, NotInserted, LeftAtOrigin, PlacementNotAwaited or
// PlacementCancelled; Placed when the user had placed the copy before it returned.
struct HandOver {
  InsertionResult Result = InsertionResult::NotInserted;
  bool Placed = false;
};

// Inserts the drawing's block Name into ModelSpace at the origin, scaled by Scale and not turned;
// when it is in and the clipboard commands are safe, sends them, ends Step after the placing
// and brings MainWindow to the front. Progress tells the user to place the copy while the
// hand-over waits for it. A paste the user cancelled leaves model space as before the insertion:
// PlacementCancelled (Step ended all the same). Raises what the CAD's calls raise.
HandOver HandOverBlock(const cad::CadEnvironment& Cad, cad::CadDocument& Document, cad::CadModelSpace& ModelSpace,
                       const std::u16string& Name, double Scale, const HandOverCommands& Commands,
                       const std::function<cad::WindowHandle()>& MainWindow, cad::UndoStep& Step,
                       InsertionProgress& Progress);

}  // namespace orvane
