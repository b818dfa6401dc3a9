#include "com_picked_object.h"

namespace orvane::cad::win32 {

namespace {

// Every automation member the pick and the switch call, in one place.
namespace Member {
constexpr const wchar_t* Utility = L"Utility";
constexpr const wchar_t* GetEntity = L"GetEntity";
constexpr const wchar_t* HandleToObject = L"HandleToObject";
constexpr const wchar_t* Handle = L"Handle";
constexpr const wchar_t* ObjectName = L"ObjectName";
constexpr const wchar_t* Name = L"Name";
constexpr const wchar_t* XScaleFactor = L"XScaleFactor";
constexpr const wchar_t* Layer = L"Layer";
}  // namespace Member

class ComPickedObject : public CadPickedObject {
public:
  explicit ComPickedObject(Dispatch Object) : FObject(std::move(Object)) {}
  std::u16string Handle() override { return FObject.Get(Member::Handle).AsText(); }
  std::u16string ObjectName() override { return FObject.Get(Member::ObjectName).AsText(); }
  std::u16string Name() override { return FObject.Get(Member::Name).AsText(); }
  std::u16string Layer() override { return FObject.Get(Member::Layer).AsText(); }
  void SetName(const std::u16string& Block) override { FObject.Put(Member::Name, Variant(Block)); }
  double XScaleFactor() override {
    Variant Value = FObject.Get(Member::XScaleFactor);
    if (VariantChangeType(Value.Get(), Value.Get(), 0, VT_R8) != S_OK) RaiseAutomationError(DISP_E_TYPEMISMATCH, "XScaleFactor");
    return Value.Get()->dblVal;
  }

private:
  Dispatch FObject;
};

}  // namespace

std::shared_ptr<CadPickedObject> PickComObject(Dispatch& Document, const std::u16string& Prompt) {
  Dispatch Utility = Document.GetObject(Member::Utility);
  std::vector<Variant> Arguments(3);
  Arguments[2] = Variant(Prompt);
  try {
    Utility.CallWithResults(Member::GetEntity, Arguments, {true, true, false});
  } catch (const EMemberRaised&) {
    // The CAD's answer to Escape, or to a click on empty space. A call that failed otherwise
    // (the CAD closed during the pick, the connection lost) goes on to the caller.
    return nullptr;
  }
  return std::make_shared<ComPickedObject>(Dispatch(Arguments[0].AsObject()));
}

std::shared_ptr<CadPickedObject> ComObjectByHandle(Dispatch& Document, const std::u16string& Handle) {
  try {
    return std::make_shared<ComPickedObject>(Dispatch(Document.Call(Member::HandleToObject, {Variant(Handle)}).AsObject()));
  } catch (const EAutomationError&) {
    return nullptr;
  }
}

}  // namespace orvane::cad::win32
