#include "placed_code_update.h"

#include <memory>
#include <string>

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

}  // namespace

std::optional<InsertionResult> PickedReferenceFault(cad::CadDocument& Document, const PickedReference& Picked) {
  // Handles are counted per drawing and HandleToObject answers from the active one: in another
  // drawing the handle may well name an object of that drawing's own.
  if (Document.FullName() != Picked.Drawing) return InsertionResult::PickedInOtherDrawing;
  const std::shared_ptr<cad::CadPickedObject> Reference = Document.ObjectByHandle(Picked.Handle);
  if (!Reference || !cad::IsBlockReference(Reference->ObjectName())) return InsertionResult::PickedReferenceGone;
  if (Reference->Name() != Picked.Block) return InsertionResult::PickedReferenceChanged;
  return std::nullopt;
}

std::optional<InsertionResult> CheckPickedReference(cad::CadDocument& Document, InsertionTarget& Target) {
  if (!Target.Picked) return std::nullopt;
  if (const std::optional<InsertionResult> Fault = PickedReferenceFault(Document, *Target.Picked)) {
    Target.Picked.reset();
    Target.PickedDropped = Fault;
    return std::nullopt;
  }
  // The CADs refuse to change an object on a locked layer: the user unlocks it, or keeps it.
  const std::shared_ptr<cad::CadPickedObject> Reference = Document.ObjectByHandle(Target.Picked->Handle);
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

InsertionResult SwitchReference(cad::CadDocument& Document, const InsertionTarget& Target, cad::UndoStep& Step) {
  // Asked again: nanoCAD loads in its own time, and the user may have changed drawings meanwhile.
  if (const std::optional<InsertionResult> Fault = PickedReferenceFault(Document, *Target.Picked)) return *Fault;
  Document.ObjectByHandle(Target.Picked->Handle)->SetName(Target.Name);
  Step.End();
  return InsertionResult::Switched;
}

}  // namespace orvane
