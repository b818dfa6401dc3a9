#include "win32_nanocad.h"

#include "com_dispatch.h"
#include "com_layer.h"
#include "com_picked_object.h"
#include "com_references.h"
#include "com_xdata.h"

namespace orvane::cad::win32 {

namespace {

// Every automation member nanoCAD is called with (InanoCADApplication and its document, model
// space and blocks), in one place.
namespace Member {
constexpr const wchar_t* WindowState = L"WindowState";
constexpr const wchar_t* MainWindow = L"HWND";
constexpr const wchar_t* CommandInput = L"RunCommand";
constexpr const wchar_t* ActiveDocument = L"ActiveDocument";
constexpr const wchar_t* FullName = L"FullName";
constexpr const wchar_t* ModelSpace = L"ModelSpace";
constexpr const wchar_t* SendCommand = L"SendCommand";
constexpr const wchar_t* GetVariable = L"GetVariable";
constexpr const wchar_t* Count = L"Count";
constexpr const wchar_t* InsertBlock = L"InsertBlock";
constexpr const wchar_t* ActiveSpace = L"ActiveSpace";
constexpr const wchar_t* ActiveLayer = L"ActiveLayer";
constexpr const wchar_t* Layers = L"Layers";
constexpr const wchar_t* Blocks = L"Blocks";
constexpr const wchar_t* Item = L"Item";
constexpr const wchar_t* StartUndoMark = L"StartUndoMark";
constexpr const wchar_t* EndUndoMark = L"EndUndoMark";
// GetXData: com_xdata.h; the selection set's members: com_references.h.
}  // namespace Member

struct NanoCADInterfaces {
  SharedMemberTable Application = NewMemberTable(), Document = NewMemberTable(), ModelSpace = NewMemberTable(),
                    BlockReference = NewMemberTable(), Layer = NewMemberTable(), Layers = NewMemberTable(),
                    Blocks = NewMemberTable(),
                    Block = NewMemberTable(), Entity = NewMemberTable();
  SelectionInterfaces Selection;
};
using NanoCADTables = std::shared_ptr<const NanoCADInterfaces>;

class ComNanoReference : public CadBlockReference {
public:
  explicit ComNanoReference(Dispatch Object) : FObject(std::move(Object)) {}

private:
  Dispatch FObject;
};

class ComNanoModelSpace : public CadModelSpace {
public:
  ComNanoModelSpace(Dispatch Object, NanoCADTables Tables) : FObject(std::move(Object)), FTables(std::move(Tables)) {}
  int Count() override { return static_cast<int>(FObject.Get(Member::Count).AsInteger()); }
  std::shared_ptr<CadBlockReference> InsertBlock(const Point3& InsertionPoint, const std::u16string& Name,
                                                 double XScale, double YScale, double ZScale,
                                                 double Rotation) override {
    Variant Result = FObject.Call(Member::InsertBlock,
                                  {Variant(InsertionPoint), Variant(Name), Variant(XScale), Variant(YScale),
                                   Variant(ZScale), Variant(Rotation), Variant::Omitted()});
    Dispatch Reference;
    if (Result.Get()->vt == VT_DISPATCH) Reference = Dispatch(Result.AsObject(), FTables->BlockReference);
    return std::make_shared<ComNanoReference>(Reference);
  }

private:
  Dispatch FObject;
  NanoCADTables FTables;
};

class ComNanoDocument : public NanoCADDocument {
public:
  ComNanoDocument(Dispatch Object, NanoCADTables Tables) : FObject(std::move(Object)), FTables(std::move(Tables)) {}
  std::u16string FullName() override { return FObject.Get(Member::FullName).AsText(); }
  std::shared_ptr<CadModelSpace> ModelSpace() override {
    return std::make_shared<ComNanoModelSpace>(FObject.GetObject(Member::ModelSpace, FTables->ModelSpace), FTables);
  }
  void SendCommand(const std::u16string& Text) override { FObject.Call(Member::SendCommand, {Variant(Text)}); }
  int GetVariable(const std::u16string& Name) override {
    return static_cast<int>(FObject.Call(Member::GetVariable, {Variant(Name)}).AsInteger());
  }
  int ActiveSpace() override { return static_cast<int>(FObject.Get(Member::ActiveSpace).AsInteger()); }
  std::shared_ptr<CadLayer> ActiveLayer() override {
    return std::make_shared<ComLayer>(FObject.GetObject(Member::ActiveLayer, FTables->Layer));
  }
  std::shared_ptr<CadLayer> Layer(const std::u16string& Name) override {
    Dispatch Layers = FObject.GetObject(Member::Layers, FTables->Layers);
    return std::make_shared<ComLayer>(Dispatch(Layers.Call(Member::Item, {Variant(Name)}).AsObject(), FTables->Layer));
  }
  std::optional<int> BlockEntityCount(const std::u16string& Name) override {
    Dispatch Blocks = FObject.GetObject(Member::Blocks, FTables->Blocks);
    Dispatch Block;
    try {
      Block = Dispatch(Blocks.Call(Member::Item, {Variant(Name)}).AsObject(), FTables->Block);
    } catch (const EAutomationError&) {
      return std::nullopt;  // no block of that name
    }
    return static_cast<int>(Block.Get(Member::Count).AsInteger());
  }
  std::vector<XDataGroup> BlockXData(const std::u16string& Name, const std::u16string& Application) override {
    Dispatch Blocks = FObject.GetObject(Member::Blocks, FTables->Blocks);
    Dispatch Block(Blocks.Call(Member::Item, {Variant(Name)}).AsObject(), FTables->Block);
    Dispatch First(Block.Call(Member::Item, {Variant(0)}).AsObject(), FTables->Entity);
    return GetXData(First, Application);
  }
  void StartUndoMark() override { FObject.Call(Member::StartUndoMark, {}); }
  void EndUndoMark() override { FObject.Call(Member::EndUndoMark, {}); }
  std::shared_ptr<CadPickedObject> PickObject(const std::u16string& Prompt) override { return PickComObject(FObject, Prompt); }
  std::shared_ptr<CadPickedObject> ObjectByHandle(const std::u16string& Handle) override {
    return ComObjectByHandle(FObject, Handle);
  }
  int BlockReferenceCount(const std::u16string& Name) override {
    return CountBlockReferences(FObject, Name, FTables->Selection);
  }

private:
  Dispatch FObject;
  NanoCADTables FTables;
};

class ComNanoApplication : public NanoCADApplication {
public:
  explicit ComNanoApplication(IDispatch* Object)
      : FTables(std::make_shared<NanoCADInterfaces>()), FObject(Object, FTables->Application) {}
  int WindowState() override { return static_cast<int>(FObject.Get(Member::WindowState).AsInteger()); }
  void SetWindowState(int State) override { FObject.Put(Member::WindowState, Variant(State)); }
  WindowHandle MainWindow() override { return FObject.Get(Member::MainWindow).AsInteger(); }
  void CommandInput(const std::u16string& Text) override { FObject.Call(Member::CommandInput, {Variant(Text)}); }
  std::shared_ptr<NanoCADDocument> ActiveDocument() override {
    return std::make_shared<ComNanoDocument>(FObject.GetObject(Member::ActiveDocument, FTables->Document), FTables);
  }

private:
  NanoCADTables FTables;
  Dispatch FObject;
};

}  // namespace

std::shared_ptr<NanoCADApplication> ComNanoCAD(IDispatch* Application) {
  return std::make_shared<ComNanoApplication>(Application);
}

}  // namespace orvane::cad::win32
