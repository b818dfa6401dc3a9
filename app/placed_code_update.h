#pragma once
// Updating a placed code in place: the reference read from a drawing is switched to the new block
// only in the drawing it was read from and only while it still shows the block that was read;
// and the update defines a block of its own whenever the drawing's block of that name holds other
// content, so that the other references of that block stay as they are.

#include <functional>
#include <optional>
#include <string>

#include "block_hand_over.h"
#include "cad/automation.h"
#include "cad/cad_connection.h"
#include "cad/kept_code.h"
#include "insertion_outcome.h"
#include "redefinition_question.h"

namespace orvane {

// A placed reference read from a drawing.
struct PickedReference {
  std::u16string Handle;
  // The full name of the drawing it was read from (FullName).
  std::u16string Drawing;
  // The block it showed when it was read.
  std::u16string Block;
  friend bool operator==(const PickedReference&, const PickedReference&) = default;
};

// The block an insertion defines and places, and the reference it switches to that block instead
// of handing a new one over.
struct InsertionTarget {
  std::u16string Name;
  std::optional<PickedReference> Picked{};
  // Why the picked reference was given up before anything changed (PickedReferenceGone,
  // PickedInOtherDrawing or PickedReferenceChanged): the block is handed over as a new reference.
  std::optional<InsertionResult> PickedDropped{};
};

// Checks the picked reference against Document before anything changes: gives it up, with the
// reason, when Document is not the drawing it was read from (PickedInOtherDrawing), no longer
// holds it as a block reference (PickedReferenceGone), or it shows another block now
// (PickedReferenceChanged); nothing then, nor when it is there to be switched.
// PickedReferenceLocked when it is on a locked layer, which the CADs keep from being changed: the
// insertion stops before anything changes. Raises what the CAD's calls raise.
std::optional<InsertionResult> CheckPickedReference(cad::CadDocument& Document, InsertionTarget& Target);

// The block an update defines: Name when the drawing holds no block of that name with entities
// (FirstEntityXData answers nothing) or that block holds exactly New; otherwise Name with "_" and
// the hash of New's text and settings, so that redefining it changes no other reference.
std::u16string UpdateBlockName(const std::u16string& Name, const cad::KeptCode& New,
                               const FirstEntityXDataReader& FirstEntityXData);

// The end of every insertion with a target: the picked reference of Target, checked again as
// CheckPickedReference does, switched to block Target.Name and Step ended, so that the block's
// definition and the switch are undone together (it keeps its insertion point, scales, rotation
// and layer; other references and the old block stay as they are): Switched. Otherwise the block
// handed over (HandOverBlock), an Inserted answered as the reason the pick was given up, if it
// was. Raises what the CAD's calls raise.
HandOver SwitchOrHandOver(const cad::CadEnvironment& Cad, cad::CadDocument& Document, cad::CadModelSpace& ModelSpace,
                          InsertionTarget& Target, double Scale, const HandOverCommands& Commands,
                          const std::function<cad::WindowHandle()>& MainWindow, cad::UndoStep& Step,
                          InsertionProgress& Progress);

}  // namespace orvane
