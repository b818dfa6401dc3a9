#include "placed_code_update.h"

#include <memory>
#include <string>

#include "block_hand_over.h"
#include "cad/block_name.h"

namespace orvane {

namespace {

// Everything a block of ours shows, but for the load's token: two blocks that agree in it draw
// the same symbol.
std::u16string ContentText(const cad::KeptCode& Code) {
  std::string Settings(1, '\x1F');
  for (const int Number : {Code.Version, static_cast<int>(Code.Level), Code.Encoding, Code.QuietZone,
                           static_cast<int>(Code.Geometry)}) {
    Settings += std::to_string(Number);
    Settings += ' ';
  }
  Settings += std::to_string(Code.ModuleSize);
  if (Code.Background) Settings += " B";
  return Code.Text + std::u16string(Settings.begin(), Settings.end());
}

bool SameContent(cad::KeptCode A, cad::KeptCode B) {
  A.Token.clear();
  B.Token.clear();
  return A == B;
}

// The picked reference of Target when Document is the drawing it was read from and still holds
// it showing the block that was read; otherwise null, Target's pick given up with the reason.
std::shared_ptr<cad::CadPickedObject> PickedReferenceIn(cad::CadDocument& Document, InsertionTarget& Target) {
  const PickedReference& Picked = *Target.Picked;
  std::optional<InsertionResult> Fault;
  std::shared_ptr<cad::CadPickedObject> Reference;
  // Handles are counted per drawing and HandleToObject answers from the active one: in another
  // drawing the handle may well name an object of that drawing's own.
  if (Document.FullName() != Picked.Drawing) {
    Fault = InsertionResult::PickedInOtherDrawing;
  } else {
    Reference = Document.ObjectByHandle(Picked.Handle);
    if (!Reference || !cad::IsBlockReference(Reference->ObjectName()))
      Fault = InsertionResult::PickedReferenceGone;
    else if (Reference->Name() != Picked.Block)
      Fault = InsertionResult::PickedReferenceChanged;
  }
  if (!Fault) return Reference;
  Target.Picked.reset();
  Target.PickedDropped = Fault;
  return nullptr;
}

}  // namespace

std::optional<InsertionResult> CheckPickedReference(cad::CadDocument& Document, InsertionTarget& Target) {
  if (!Target.Picked) return std::nullopt;
  const std::shared_ptr<cad::CadPickedObject> Reference = PickedReferenceIn(Document, Target);
  if (!Reference) return std::nullopt;
  // The CADs refuse to change an object on a locked layer: the user unlocks it, or keeps it.
  if (Document.Layer(Reference->Layer())->Lock()) return InsertionResult::PickedReferenceLocked;
  return std::nullopt;
}

std::u16string UpdateBlockName(const std::u16string& Name, const cad::KeptCode& New,
                               const FirstEntityXDataReader& FirstEntityXData) {
  const std::optional<std::vector<cad::XDataGroup>> XData = FirstEntityXData(Name);
  if (!XData) return Name;
  const cad::KeptCodeReading Kept = cad::ReadKeptCode(*XData);
  if (Kept.Code && SameContent(*Kept.Code, New)) return Name;
  return cad::WithTextHash(Name, ContentText(New), cad::MaxBlockNameLength);
}

HandOver SwitchOrHandOver(const cad::CadEnvironment& Cad, cad::CadDocument& Document, cad::CadModelSpace& ModelSpace,
                          InsertionTarget& Target, double Scale, const HandOverCommands& Commands,
                          const std::function<cad::WindowHandle()>& MainWindow, cad::UndoStep& Step,
                          InsertionProgress& Progress) {
  // Asked again: nanoCAD loads in its own time, and the user may have changed drawings meanwhile.
  if (Target.Picked)
    if (const std::shared_ptr<cad::CadPickedObject> Reference = PickedReferenceIn(Document, Target)) {
      Reference->SetName(Target.Name);
      Step.End();
      return {InsertionResult::Switched};
    }
  HandOver Handed = HandOverBlock(Cad, Document, ModelSpace, Target.Name, Scale, Commands, MainWindow, Step, Progress);
  if (Handed.Result == InsertionResult::Inserted && Target.PickedDropped) Handed.Result = *Target.PickedDropped;
  return Handed;
}

}  // namespace orvane
