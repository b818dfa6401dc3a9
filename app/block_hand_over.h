#pragma once
// The end of every insertion: the block inserted at the origin of model space and, where the
// clipboard commands act on that reference, handed to the user to place through them.

#include <functional>
#include <string>

#include "cad/automation.h"
#include "insertion_outcome.h"

namespace orvane {

// What differs between the CADs at the hand-over: their command texts, and the pause before them.
struct HandOverCommands {
  // The reference copied with its base point at the origin, erased, and pasted for the user to place.
  std::u16string CopyBase, Erase, PasteClip;
  // Milliseconds waited before the commands are sent.
  int PauseBefore = 0;
};

// Inserts the drawing's block Name into ModelSpace at the origin, scaled by Scale and not turned;
// when it is in and the clipboard commands are safe, sends them and brings MainWindow to the
// front. Answers Inserted, NotInserted or LeftAtOrigin; raises what the CAD's calls raise.
InsertionResult HandOverBlock(const cad::CadEnvironment& Cad, cad::CadDocument& Document,
                              cad::CadModelSpace& ModelSpace, const std::u16string& Name, double Scale,
                              const HandOverCommands& Commands, const std::function<cad::WindowHandle()>& MainWindow);

}  // namespace orvane
