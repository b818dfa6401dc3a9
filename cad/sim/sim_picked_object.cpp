#include "sim_picked_object.h"

#include "platform/text_encoding.h"

namespace orvane::cad::sim {

namespace {

// Picked objects that are no block reference carry this before their handle.
constexpr std::u16string_view OtherObjectPrefix = u"LINE ";

class SimPickedObject : public CadPickedObject {
public:
  SimPickedObject(std::shared_ptr<void> Owner, Drawing& Content, std::u16string Handle)
      : FOwner(std::move(Owner)), FContent(Content), FHandle(std::move(Handle)) {}
  std::u16string Handle() override { return FHandle; }
  std::u16string ObjectName() override {
    if (!IsReference()) return u"AcDbLine";
    const BlockReference* Found = FContent.ReferenceByHandle(FHandle);
    return Found && Found->Repeated ? MInsertBlockObjectName : BlockReferenceObjectName;
  }
  std::u16string Name() override { return Target().Name; }
  void SetName(const std::u16string& Block) override {
    Target();
    FContent.SwitchReference(FHandle, Block);
  }
  double XScaleFactor() override { return Target().XScale; }
  std::u16string Layer() override { return Target().Layer; }

private:
  bool IsReference() const { return FHandle.rfind(OtherObjectPrefix, 0) != 0; }
  BlockReference& Target() {
    if (!IsReference()) throw EAutomationError("Object doesn't support this property or method");
    BlockReference* Found = FContent.ReferenceByHandle(FHandle);
    if (!Found) throw EAutomationError("Object was erased");
    return *Found;
  }
  std::shared_ptr<void> FOwner;
  Drawing& FContent;
  std::u16string FHandle;
};

}  // namespace

std::shared_ptr<CadPickedObject> PickSimObject(std::shared_ptr<void> Owner, Drawing& Content,
                                               const std::u16string& Prompt) {
  const std::optional<std::u16string> Handle = Content.Pick(Prompt);
  if (!Handle) return nullptr;
  return std::make_shared<SimPickedObject>(std::move(Owner), Content, *Handle);
}

std::shared_ptr<CadPickedObject> SimObjectByHandle(std::shared_ptr<void> Owner, Drawing& Content,
                                                   const std::u16string& Handle) {
  if (!Content.ReferenceByHandle(Handle)) return nullptr;
  return std::make_shared<SimPickedObject>(std::move(Owner), Content, Handle);
}

std::vector<XDataGroup> SimBlockXData(Drawing& Content, const std::u16string& Name, const std::u16string& Application) {
  const auto Found = Content.Blocks.find(Name);
  if (Found == Content.Blocks.end()) throw EAutomationError("Key not found");
  const std::vector<const Solid*> Entities = Found->second.Live();
  if (Entities.empty()) throw EAutomationError("Index out of range");
  return EntityXData(*Entities.front(), platform::TextToUtf8(Application));
}

}  // namespace orvane::cad::sim
