#include "win32_bricscad.h"

#include <vector>

#include "com_dispatch.h"
#include "com_layer.h"
#include "com_picked_object.h"
#include "com_references.h"
#include "com_xdata.h"

namespace orvane::cad::win32 {

namespace {

// Every automation member BricsCAD is called with, in one place.
namespace Member {
constexpr const wchar_t* MainWindow = L"HWND";
constexpr const wchar_t* ActiveDocument = L"ActiveDocument";
constexpr const wchar_t* FullName = L"FullName";
constexpr const wchar_t* GetInterfaceObject = L"GetInterfaceObject";
constexpr const wchar_t* Utility = L"Utility";
constexpr const wchar_t* Prompt = L"Prompt";
constexpr const wchar_t* ModelSpace = L"ModelSpace";
constexpr const wchar_t* SendCommand = L"SendCommand";
constexpr const wchar_t* GetVariable = L"GetVariable";
constexpr const wchar_t* Count = L"Count";
constexpr const wchar_t* InsertBlock = L"InsertBlock";
constexpr const wchar_t* ActiveSpace = L"ActiveSpace";
constexpr const wchar_t* ActiveLayer = L"ActiveLayer";
constexpr const wchar_t* Layers = L"Layers";
constexpr const wchar_t* StartUndoMark = L"StartUndoMark";
constexpr const wchar_t* EndUndoMark = L"EndUndoMark";
constexpr const wchar_t* Blocks = L"Blocks";
constexpr const wchar_t* Add = L"Add";
constexpr const wchar_t* AddSolid = L"AddSolid";
constexpr const wchar_t* SetRGB = L"SetRGB";
constexpr const wchar_t* TrueColor = L"TrueColor";
constexpr const wchar_t* Item = L"Item";
constexpr const wchar_t* Delete = L"Delete";
constexpr const wchar_t* AddLightWeightPolyline = L"AddLightWeightPolyline";
constexpr const wchar_t* Closed = L"Closed";
constexpr const wchar_t* AddHatch = L"AddHatch";
constexpr const wchar_t* AppendOuterLoop = L"AppendOuterLoop";
constexpr const wchar_t* AppendInnerLoop = L"AppendInnerLoop";
constexpr const wchar_t* Evaluate = L"Evaluate";
constexpr const wchar_t* RegisteredApplications = L"RegisteredApplications";
// SetXData and GetXData: com_xdata.h; the selection set's members: com_references.h.
constexpr const wchar_t* AddText = L"AddText";
constexpr const wchar_t* Alignment = L"Alignment";
constexpr const wchar_t* TextAlignmentPoint = L"TextAlignmentPoint";
constexpr const wchar_t* StyleName = L"StyleName";
constexpr const wchar_t* TextStyles = L"TextStyles";
constexpr const wchar_t* FontFile = L"FontFile";
}  // namespace Member

struct BricsCADInterfaces {
  SharedMemberTable Application = NewMemberTable(), Document = NewMemberTable(), Utility = NewMemberTable(),
                    ModelSpace = NewMemberTable(), Blocks = NewMemberTable(), Block = NewMemberTable(),
                    Color = NewMemberTable(), Solid = NewMemberTable(), Layers = NewMemberTable(),
                    Layer = NewMemberTable(), Polyline = NewMemberTable(), Hatch = NewMemberTable(),
                    RegisteredApplications = NewMemberTable(), Reference = NewMemberTable(),
                    Text = NewMemberTable(), TextStyles = NewMemberTable(), TextStyle = NewMemberTable(),
                    // Whatever entity a block holds: the members called on it are those every entity inherits.
                    Entity = NewMemberTable();
  SelectionInterfaces Selection;
};
using BricsCADTables = std::shared_ptr<const BricsCADInterfaces>;

// An automation boolean.
Variant BooleanVariant(bool Value) {
  Variant Result;
  Result.Get()->vt = VT_BOOL;
  Result.Get()->boolVal = Value ? VARIANT_TRUE : VARIANT_FALSE;
  return Result;
}

// A SAFEARRAY of doubles, as a polyline's vertices go: x and y in turn.
Variant DoublesVariant(const std::vector<double>& Values) {
  SAFEARRAY* Array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(Values.size()));
  if (Array == nullptr) RaiseAutomationError(E_OUTOFMEMORY, "SafeArrayCreateVector");
  Variant Result;
  Result.Get()->vt = VT_ARRAY | VT_R8;
  Result.Get()->parray = Array;
  for (LONG I = 0; I < static_cast<LONG>(Values.size()); ++I) {
    double Value = Values[I];
    SafeArrayPutElement(Array, &I, &Value);
  }
  return Result;
}

// A SAFEARRAY of objects, each element holding a reference of its own, as a hatch's loop goes.
Variant ObjectsVariant(const std::vector<IDispatch*>& Objects) {
  SAFEARRAY* Array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(Objects.size()));
  if (Array == nullptr) RaiseAutomationError(E_OUTOFMEMORY, "SafeArrayCreateVector");
  Variant Result;
  Result.Get()->vt = VT_ARRAY | VT_DISPATCH;
  Result.Get()->parray = Array;
  for (LONG I = 0; I < static_cast<LONG>(Objects.size()); ++I) SafeArrayPutElement(Array, &I, Objects[I]);
  return Result;
}


class ComColor : public BricsCADColor {
public:
  explicit ComColor(Dispatch Object) : FObject(std::move(Object)) {}
  void SetRGB(int Red, int Green, int Blue) override {
    FObject.Call(Member::SetRGB, {Variant(Red), Variant(Green), Variant(Blue)});
  }
  IDispatch* Raw() const { return FObject.Raw(); }

private:
  Dispatch FObject;
};

// The object behind any entity, whatever its interface.
class ComObject {
public:
  virtual ~ComObject() = default;
  virtual IDispatch* Raw() const = 0;
};

// The members every entity inherits, over an entity of the given interface.
template <class Interface>
class ComEntityOf : public Interface, public ComObject {
public:
  explicit ComEntityOf(Dispatch Object) : FObject(std::move(Object)) {}
  void SetTrueColor(BricsCADColor& Color) override {
    FObject.Put(Member::TrueColor, Variant(static_cast<ComColor&>(Color).Raw()));
  }
  void Delete() override { FObject.Call(Member::Delete, {}); }
  void SetXData(const std::vector<XDataGroup>& Groups) override { win32::SetXData(FObject, Groups); }
  std::vector<XDataGroup> GetXData(const std::u16string& Application) override {
    return win32::GetXData(FObject, Application);
  }
  IDispatch* Raw() const override { return FObject.Raw(); }

protected:
  Dispatch FObject;
};

using ComEntity = ComEntityOf<BricsCADEntity>;

class ComText : public ComEntityOf<BricsCADText> {
public:
  using ComEntityOf::ComEntityOf;
  void SetStyleName(const std::u16string& Name) override { FObject.Put(Member::StyleName, Variant(Name)); }
};

class ComTextStyle : public BricsCADTextStyle {
public:
  explicit ComTextStyle(Dispatch Object) : FObject(std::move(Object)) {}
  void SetFontFile(const std::u16string& File) override { FObject.Put(Member::FontFile, Variant(File)); }

private:
  Dispatch FObject;
};

class ComPolyline : public ComEntityOf<BricsCADPolyline> {
public:
  using ComEntityOf::ComEntityOf;
  void SetClosed(bool Closed) override { FObject.Put(Member::Closed, BooleanVariant(Closed)); }
};

class ComHatch : public ComEntityOf<BricsCADHatch> {
public:
  using ComEntityOf::ComEntityOf;
  void AppendOuterLoop(const std::vector<std::shared_ptr<BricsCADEntity>>& Loop) override {
    FObject.Call(Member::AppendOuterLoop, {Objects(Loop)}, {true});
  }
  void AppendInnerLoop(const std::vector<std::shared_ptr<BricsCADEntity>>& Loop) override {
    FObject.Call(Member::AppendInnerLoop, {Objects(Loop)}, {true});
  }
  void Evaluate() override { FObject.Call(Member::Evaluate, {}); }

private:
  static Variant Objects(const std::vector<std::shared_ptr<BricsCADEntity>>& Loop) {
    std::vector<IDispatch*> Raw;
    for (const std::shared_ptr<BricsCADEntity>& Entity : Loop) Raw.push_back(dynamic_cast<const ComObject&>(*Entity).Raw());
    return ObjectsVariant(Raw);
  }
};

class ComBlock : public BricsCADBlock {
public:
  ComBlock(Dispatch Object, BricsCADTables Tables) : FObject(std::move(Object)), FTables(std::move(Tables)) {}
  std::shared_ptr<BricsCADEntity> AddSolid(const Point3& First, const Point3& Second, const Point3& Third,
                                           const Point3& Fourth) override {
    Variant Solid = FObject.Call(Member::AddSolid, {Variant(First), Variant(Second), Variant(Third), Variant(Fourth)},
                                 {true, true, true, true});
    return std::make_shared<ComEntity>(Dispatch(Solid.AsObject(), FTables->Solid));
  }
  std::shared_ptr<BricsCADPolyline> AddLightWeightPolyline(const std::vector<double>& Coordinates) override {
    Variant Polyline = FObject.Call(Member::AddLightWeightPolyline, {DoublesVariant(Coordinates)}, {true});
    return std::make_shared<ComPolyline>(Dispatch(Polyline.AsObject(), FTables->Polyline));
  }
  std::shared_ptr<BricsCADHatch> AddHatch(int PatternType, const std::u16string& PatternName, bool Associative) override {
    Variant Hatch = FObject.Call(Member::AddHatch, {Variant(PatternType), Variant(PatternName), BooleanVariant(Associative)});
    return std::make_shared<ComHatch>(Dispatch(Hatch.AsObject(), FTables->Hatch));
  }
  // As model space's InsertBlock: the rotation an integer by value, the rest by reference.
  std::shared_ptr<BricsCADEntity> InsertBlock(const Point3& InsertionPoint, const std::u16string& Name,
                                              double Scale) override {
    Variant Reference = FObject.Call(Member::InsertBlock,
                                     {Variant(InsertionPoint), Variant(Name), Variant(Scale), Variant(Scale),
                                      Variant(Scale), Variant(0), Variant::Omitted()},
                                     {true, true, true, true, true, false, false});
    return std::make_shared<ComEntity>(Dispatch(Reference.AsObject(), FTables->Reference));
  }
  // A text is placed by its insertion point until it is centred: then by its alignment point.
  std::shared_ptr<BricsCADText> AddCentredText(const std::u16string& Text, const Point3& Point, double Height) override {
    constexpr int AlignmentCenter = 1;
    Variant Added = FObject.Call(Member::AddText, {Variant(Text), Variant(Point), Variant(Height)}, {true, true, true});
    Dispatch Entity(Added.AsObject(), FTables->Text);
    Entity.Put(Member::Alignment, Variant(AlignmentCenter));
    Entity.Put(Member::TextAlignmentPoint, Variant(Point));
    return std::make_shared<ComText>(std::move(Entity));
  }
  int Count() override { return static_cast<int>(FObject.Get(Member::Count).AsInteger()); }
  std::shared_ptr<BricsCADEntity> Item(int Index) override {
    return std::make_shared<ComEntity>(
        Dispatch(FObject.Call(Member::Item, {Variant(Index)}).AsObject(), FTables->Entity));
  }

private:
  Dispatch FObject;
  BricsCADTables FTables;
};

class ComBlocks : public BricsCADBlocks {
public:
  ComBlocks(Dispatch Object, BricsCADTables Tables) : FObject(std::move(Object)), FTables(std::move(Tables)) {}
  std::shared_ptr<BricsCADBlock> Add(const Point3& InsertionPoint, const std::u16string& Name) override {
    Variant Block = FObject.Call(Member::Add, {Variant(InsertionPoint), Variant(Name)}, {true, false});
    return std::make_shared<ComBlock>(Dispatch(Block.AsObject(), FTables->Block), FTables);
  }

private:
  Dispatch FObject;
  BricsCADTables FTables;
};

class ComUtility : public BricsCADUtility {
public:
  explicit ComUtility(Dispatch Object) : FObject(std::move(Object)) {}
  void Prompt(const std::u16string& Text) override { FObject.Call(Member::Prompt, {Variant(Text)}); }

private:
  Dispatch FObject;
};

class ComBricsModelSpace : public CadModelSpace {
public:
  explicit ComBricsModelSpace(Dispatch Object) : FObject(std::move(Object)) {}
  int Count() override { return static_cast<int>(FObject.Get(Member::Count).AsInteger()); }
  // BricsCAD takes the rotation as an integer by value and the rest by reference. Nothing of its
  // answer is kept: the reference is released at once.
  std::shared_ptr<CadBlockReference> InsertBlock(const Point3& InsertionPoint, const std::u16string& Name,
                                                 double XScale, double YScale, double ZScale,
                                                 double Rotation) override {
    FObject.Call(Member::InsertBlock,
                 {Variant(InsertionPoint), Variant(Name), Variant(XScale), Variant(YScale), Variant(ZScale),
                  Variant(static_cast<int>(Rotation)), Variant::Omitted()},
                 {true, true, true, true, true, false, false});
    return nullptr;
  }

private:
  Dispatch FObject;
};

class ComBricsDocument : public BricsCADDocument {
public:
  ComBricsDocument(Dispatch Object, BricsCADTables Tables) : FObject(std::move(Object)), FTables(std::move(Tables)) {}
  std::u16string FullName() override { return FObject.Get(Member::FullName).AsText(); }
  std::shared_ptr<BricsCADUtility> Utility() override {
    return std::make_shared<ComUtility>(FObject.GetObject(Member::Utility, FTables->Utility));
  }
  std::shared_ptr<CadModelSpace> ModelSpace() override {
    return std::make_shared<ComBricsModelSpace>(FObject.GetObject(Member::ModelSpace, FTables->ModelSpace));
  }
  std::shared_ptr<BricsCADBlocks> Blocks() override {
    return std::make_shared<ComBlocks>(FObject.GetObject(Member::Blocks, FTables->Blocks), FTables);
  }
  void SendCommand(const std::u16string& Text) override { FObject.Call(Member::SendCommand, {Variant(Text)}); }
  int GetVariable(const std::u16string& Name) override {
    return static_cast<int>(FObject.Call(Member::GetVariable, {Variant(Name)}).AsInteger());
  }
  int ActiveSpace() override { return static_cast<int>(FObject.Get(Member::ActiveSpace).AsInteger()); }
  std::shared_ptr<CadLayer> ActiveLayer() override {
    return std::make_shared<ComLayer>(FObject.GetObject(Member::ActiveLayer, FTables->Layer));
  }
  void SetActiveLayer(CadLayer& Layer) override {
    FObject.Put(Member::ActiveLayer, Variant(static_cast<ComLayer&>(Layer).Raw()));
  }
  std::shared_ptr<CadLayer> Layer(const std::u16string& Name) override {
    Dispatch Layers = FObject.GetObject(Member::Layers, FTables->Layers);
    return std::make_shared<ComLayer>(Dispatch(Layers.Call(Member::Item, {Variant(Name)}).AsObject(), FTables->Layer));
  }
  void RegisterApplication(const std::u16string& Name) override {
    FObject.GetObject(Member::RegisteredApplications, FTables->RegisteredApplications).Call(Member::Add, {Variant(Name)});
  }
  std::shared_ptr<BricsCADTextStyle> AddTextStyle(const std::u16string& Name) override {
    Dispatch Styles = FObject.GetObject(Member::TextStyles, FTables->TextStyles);
    return std::make_shared<ComTextStyle>(Dispatch(Styles.Call(Member::Add, {Variant(Name)}).AsObject(), FTables->TextStyle));
  }
  void StartUndoMark() override { FObject.Call(Member::StartUndoMark, {}); }
  void EndUndoMark() override { FObject.Call(Member::EndUndoMark, {}); }
  std::shared_ptr<CadPickedObject> PickObject(const std::u16string& Prompt) override { return PickComObject(FObject, Prompt); }
  std::shared_ptr<CadPickedObject> ObjectByHandle(const std::u16string& Handle) override {
    return ComObjectByHandle(FObject, Handle);
  }
  std::vector<XDataGroup> BlockXData(const std::u16string& Name, const std::u16string& Application) override {
    Dispatch Blocks = FObject.GetObject(Member::Blocks, FTables->Blocks);
    Dispatch Block(Blocks.Call(Member::Item, {Variant(Name)}).AsObject(), FTables->Block);
    Dispatch First(Block.Call(Member::Item, {Variant(0)}).AsObject(), FTables->Entity);
    return win32::GetXData(First, Application);
  }
  int BlockReferenceCount(const std::u16string& Name) override {
    return CountBlockReferences(FObject, Name, FTables->Selection);
  }

private:
  Dispatch FObject;
  BricsCADTables FTables;
};

class ComBricsApplication : public BricsCADApplication {
public:
  explicit ComBricsApplication(IDispatch* Object)
      : FTables(std::make_shared<BricsCADInterfaces>()), FObject(Object, FTables->Application) {}
  WindowHandle HWND() override { return FObject.Get(Member::MainWindow).AsInteger(); }
  std::shared_ptr<BricsCADDocument> ActiveDocument() override {
    return std::make_shared<ComBricsDocument>(FObject.GetObject(Member::ActiveDocument, FTables->Document), FTables);
  }
  std::shared_ptr<BricsCADColor> GetInterfaceObject(const std::u16string& ProgID) override {
    return std::make_shared<ComColor>(
        Dispatch(FObject.Call(Member::GetInterfaceObject, {Variant(ProgID)}).AsObject(), FTables->Color));
  }

private:
  BricsCADTables FTables;
  Dispatch FObject;
};

}  // namespace

std::shared_ptr<BricsCADApplication> ComBricsCAD(IDispatch* Application) {
  return std::make_shared<ComBricsApplication>(Application);
}

}  // namespace orvane::cad::win32
