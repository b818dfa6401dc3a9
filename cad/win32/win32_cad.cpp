/*
 * Drives nanoCAD and BricsCAD through late-bound COM automation and supplies the window, keyboard
 * and sleep calls that go with it. Win32AutomationHost creates a nanoCAD application or attaches
 * to a running BricsCAD and wraps the resulting IDispatch. Callers walk from there to the active
 * document and on to its model space, blocks and layers, each step wrapping a child object that
 * the parent's Dispatch returned. The application object creates one set of member tables, and
 * wrappers that hand out further objects share it by shared_ptr. DefaultCadEnvironment joins
 * desktop and host into one environment.
 */
#include "win32_cad.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include "cad/cad_connection.h"
#include "cad/no_cad.h"
#include "com_dispatch.h"
#include "message_filter.h"
#include "platform/win32/wide_text.h"

namespace orvane::cad::win32 {

namespace {

// Every automation member the insertion calls, in one place.
namespace Member {
// nanoCAD (InanoCADApplication and its document and model space).
constexpr const wchar_t* WindowState = L"WindowState";
constexpr const wchar_t* MainWindow = L"HWND";
constexpr const wchar_t* CommandInput = L"RunCommand";
constexpr const wchar_t* ActiveDocument = L"ActiveDocument";
constexpr const wchar_t* ModelSpace = L"ModelSpace";
constexpr const wchar_t* SendCommand = L"SendCommand";
constexpr const wchar_t* Count = L"Count";
constexpr const wchar_t* InsertBlock = L"InsertBlock";
// Both CADs' documents and layers.
constexpr const wchar_t* ActiveSpace = L"ActiveSpace";
constexpr const wchar_t* ActiveLayer = L"ActiveLayer";
constexpr const wchar_t* Layers = L"Layers";
constexpr const wchar_t* StartUndoMark = L"StartUndoMark";
constexpr const wchar_t* EndUndoMark = L"EndUndoMark";
constexpr const wchar_t* Name = L"Name";
constexpr const wchar_t* LayerOn = L"LayerOn";
constexpr const wchar_t* Freeze = L"Freeze";
constexpr const wchar_t* Lock = L"Lock";
// BricsCAD.
constexpr const wchar_t* Utility = L"Utility";
constexpr const wchar_t* Prompt = L"Prompt";
constexpr const wchar_t* Blocks = L"Blocks";
constexpr const wchar_t* Add = L"Add";
constexpr const wchar_t* GetInterfaceObject = L"GetInterfaceObject";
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
}  // namespace Member

// The step through INT_PTR brings the integer handle to pointer width before it is reinterpreted,
// and FromWindow reverses it. A null HWND becomes 0 and 0 becomes null.
HWND ToWindow(WindowHandle Handle) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(Handle)); }
WindowHandle FromWindow(HWND Window) { return static_cast<WindowHandle>(reinterpret_cast<INT_PTR>(Window)); }

using platform::Wide;

// Turns the braced text of a GUID into its binary form. It serves interface identifiers as well as
// class identifiers, since CLSID and IID are the same GUID structure. Text that does not parse
// goes to RaiseAutomationError with the name of the failing call.
CLSID ParseClassId(const std::u16string& Text) {
  CLSID Id{};
  const HRESULT Result = CLSIDFromString(const_cast<LPOLESTR>(Wide(Text)), &Id);
  if (FAILED(Result)) RaiseAutomationError(Result, "CLSIDFromString");
  return Id;
}

// One member table per interface, for the objects reached through one application object.
using Table = std::shared_ptr<MemberTable>;

Table NewTable() { return std::make_shared<MemberTable>(); }

// A layer of either CAD; both document classes wrap their layers in it. An automation true is -1,
// not 1, so the three flags are compared with zero.
class ComLayer : public CadLayer {
public:
  explicit ComLayer(Dispatch Object) : FObject(std::move(Object)) {}
  std::u16string Name() override { return FObject.Get(Member::Name).AsText(); }
  bool LayerOn() override { return FObject.Get(Member::LayerOn).AsInteger() != 0; }
  bool Freeze() override { return FObject.Get(Member::Freeze).AsInteger() != 0; }
  bool Lock() override { return FObject.Get(Member::Lock).AsInteger() != 0; }
  // Lends the pointer without adding a reference, so it is good only while this layer lives.
  // SetActiveLayer passes it back to BricsCAD.
  IDispatch* Raw() const { return FObject.Raw(); }

private:
  Dispatch FObject;
};

// nanoCAD.

struct NanoCADInterfaces {
  // One table for each kind of object, created together when the application object is built. The
  // set is shared as const, which fixes which table belongs to which interface but leaves the
  // tables themselves writable.
  Table Application = NewTable(), Document = NewTable(), ModelSpace = NewTable(), BlockReference = NewTable(),
        Layer = NewTable(), Blocks = NewTable(), Block = NewTable();
};
using NanoCADTables = std::shared_ptr<const NanoCADInterfaces>;

class ComNanoReference : public NanoCADBlockReference {
public:
  explicit ComNanoReference(Dispatch Object) : FObject(std::move(Object)) {}

private:
  Dispatch FObject;
};

class ComNanoModelSpace : public NanoCADModelSpace {
public:
  ComNanoModelSpace(Dispatch Object, NanoCADTables Tables) : FObject(std::move(Object)), FTables(std::move(Tables)) {}
  int Count() override { return static_cast<int>(FObject.Get(Member::Count).AsInteger()); }
  std::shared_ptr<NanoCADBlockReference> InsertBlock(const Point3& InsertionPoint, const std::u16string& Name,
                                                     double XScale, double YScale, double ZScale,
                                                     double Rotation) override {
    // Seven arguments go out although the method takes six: the last one is an optional parameter,
    // marked as omitted instead of being given a value.
    Variant Result = FObject.Call(Member::InsertBlock,
                                  {Variant(InsertionPoint), Variant(Name), Variant(XScale), Variant(YScale),
                                   Variant(ZScale), Variant(Rotation), Variant::Omitted()});
    Dispatch Reference;
    // Only a result that really is an object is wrapped. For any other variant type the returned
    // reference holds a default-constructed Dispatch, so the caller gets a non-null pointer either
    // way.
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
  std::shared_ptr<NanoCADModelSpace> ModelSpace() override {
    return std::make_shared<ComNanoModelSpace>(FObject.GetObject(Member::ModelSpace, FTables->ModelSpace), FTables);
  }
  void SendCommand(const std::u16string& Text) override { FObject.Call(Member::SendCommand, {Variant(Text)}); }
  int ActiveSpace() override { return static_cast<int>(FObject.Get(Member::ActiveSpace).AsInteger()); }
  std::shared_ptr<CadLayer> ActiveLayer() override {
    return std::make_shared<ComLayer>(FObject.GetObject(Member::ActiveLayer, FTables->Layer));
  }
  // Tells a missing block from an empty one: a block with three entities gives 3, one without
  // entities gives 0, and a failed lookup gives nullopt.
  std::optional<int> BlockEntityCount(const std::u16string& Name) override {
    Dispatch Blocks = FObject.GetObject(Member::Blocks, FTables->Blocks);
    Dispatch Block;
    // The try covers the lookup by name alone. Errors from fetching the block collection before
    // it, or from reading Count after it, still reach the caller and are not mistaken for a
    // missing block.
    try {
      Block = Dispatch(Blocks.Call(Member::Item, {Variant(Name)}).AsObject(), FTables->Block);
    } catch (const EAutomationError&) {
      return std::nullopt;  // no block of that name
    }
    return static_cast<int>(Block.Get(Member::Count).AsInteger());
  }
  // Opens an undo group that EndUndoMark closes, so that the edits between them undo as one step.
  // No count of open marks is kept here, so the caller has to pair the calls, also when an edit
  // between them throws.
  void StartUndoMark() override { FObject.Call(Member::StartUndoMark, {}); }
  void EndUndoMark() override { FObject.Call(Member::EndUndoMark, {}); }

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
  // Must stay declared before FObject: members are initialised in declaration order, and FObject's
  // initialiser reads FTables->Application.
  NanoCADTables FTables;
  Dispatch FObject;
};

// BricsCAD.

struct BricsCADInterfaces {
  Table Application = NewTable(), Document = NewTable(), Utility = NewTable(), ModelSpace = NewTable(),
        Blocks = NewTable(), Block = NewTable(), Color = NewTable(), Solid = NewTable(), Layers = NewTable(),
        Layer = NewTable(), Polyline = NewTable(), Hatch = NewTable(),
        // Whatever entity a block holds: the members called on it are those every entity inherits.
        Entity = NewTable();
};

// An automation boolean.
Variant BooleanVariant(bool Value) {
  // The variant is filled by hand because an automation boolean has its own type tag and its own
  // true value: VARIANT_TRUE is -1 in a 16-bit field, where a plain C++ true would convert to 1.
  Variant Result;
  Result.Get()->vt = VT_BOOL;
  Result.Get()->boolVal = Value ? VARIANT_TRUE : VARIANT_FALSE;
  return Result;
}

// A SAFEARRAY of doubles, as a polyline's vertices go: x and y in turn.
Variant DoublesVariant(const std::vector<double>& Values) {
  // The array is one-dimensional with lower bound 0, so vector and array indices agree. Four
  // vertices make eight values, x0, y0 to x3, y3, at indices 0 to 7; an empty vector makes an
  // array of no elements.
  SAFEARRAY* Array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(Values.size()));
  if (Array == nullptr) RaiseAutomationError(E_OUTOFMEMORY, "SafeArrayCreateVector");
  Variant Result;
  // The tag and the pointer have to agree: VT_ARRAY says that parray is the field in use, and
  // VT_R8 matches the element type the array was created with.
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
  // For an object array SafeArrayPutElement takes the interface pointer itself, not the address of
  // a variable holding it as for doubles, and it adds the reference that the element keeps. The
  // caller's pointers can therefore be borrowed ones.
  for (LONG I = 0; I < static_cast<LONG>(Objects.size()); ++I) SafeArrayPutElement(Array, &I, Objects[I]);
  return Result;
}
using BricsCADTables = std::shared_ptr<const BricsCADInterfaces>;

class ComColor : public BricsCADColor {
public:
  explicit ComColor(Dispatch Object) : FObject(std::move(Object)) {}
  // The components are passed on as they come, without clamping; the colour reaches an entity only
  // when SetTrueColor is given this object.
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
  // Gives hatch loops one way to reach the pointer. Each ComEntityOf instantiation is a separate
  // class, so plain entities and polylines share no other implementation base that holds it. The
  // pointer is borrowed, not referenced anew.
  virtual IDispatch* Raw() const = 0;
};

// The members every entity inherits, over an entity of the given interface.
template <class Interface>
class ComEntityOf : public Interface, public ComObject {
public:
  explicit ComEntityOf(Dispatch Object) : FObject(std::move(Object)) {}
  void SetTrueColor(BricsCADColor& Color) override {
    // The cast is unchecked, so Color must be a ComColor, as GetInterfaceObject returns. TrueColor
    // takes the automation object itself, not the separate red, green and blue values.
    FObject.Put(Member::TrueColor, Variant(static_cast<ComColor&>(Color).Raw()));
  }
  void Delete() override { FObject.Call(Member::Delete, {}); }
  IDispatch* Raw() const override { return FObject.Raw(); }

protected:
  Dispatch FObject;
};

using ComEntity = ComEntityOf<BricsCADEntity>;

class ComPolyline : public ComEntityOf<BricsCADPolyline> {
public:
  using ComEntityOf::ComEntityOf;
  void SetClosed(bool Closed) override { FObject.Put(Member::Closed, BooleanVariant(Closed)); }
};

class ComHatch : public ComEntityOf<BricsCADHatch> {
public:
  using ComEntityOf::ComEntityOf;
  // The whole loop travels as a single argument, an array of entity objects. In the AutoCAD object
  // model the outer loop goes in before any inner loop, and Evaluate then computes the fill from
  // the loops.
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
    // A cast across the hierarchy, from the entity interface to its sibling base ComObject, which
    // static_cast cannot do. Entries must not be null, and an entity from another implementation
    // makes it throw std::bad_cast.
    for (const std::shared_ptr<BricsCADEntity>& Entity : Loop) Raw.push_back(dynamic_cast<const ComObject&>(*Entity).Raw());
    return ObjectsVariant(Raw);
  }
};

class ComBlock : public BricsCADBlock {
public:
  ComBlock(Dispatch Object, BricsCADTables Tables) : FObject(std::move(Object)), FTables(std::move(Tables)) {}
  // The points are passed in the order given, and in this object model the last two run crosswise:
  // a unit square is (0,0), (1,0), (0,1), (1,1). Going round the outline instead gives a bow tie.
  std::shared_ptr<BricsCADEntity> AddSolid(const Point3& First, const Point3& Second, const Point3& Third,
                                           const Point3& Fourth) override {
    Variant Solid = FObject.Call(Member::AddSolid, {Variant(First), Variant(Second), Variant(Third), Variant(Fourth)},
                                 {true, true, true, true});
    return std::make_shared<ComEntity>(Dispatch(Solid.AsObject(), FTables->Solid));
  }
  // Coordinates holds x and y in turn, so its size must be even: a triangle is six values. Closing
  // the outline is a separate step through SetClosed.
  std::shared_ptr<BricsCADPolyline> AddLightWeightPolyline(const std::vector<double>& Coordinates) override {
    Variant Polyline = FObject.Call(Member::AddLightWeightPolyline, {DoublesVariant(Coordinates)}, {true});
    return std::make_shared<ComPolyline>(Dispatch(Polyline.AsObject(), FTables->Polyline));
  }
  std::shared_ptr<BricsCADHatch> AddHatch(int PatternType, const std::u16string& PatternName, bool Associative) override {
    Variant Hatch = FObject.Call(Member::AddHatch, {Variant(PatternType), Variant(PatternName), BooleanVariant(Associative)});
    return std::make_shared<ComHatch>(Dispatch(Hatch.AsObject(), FTables->Hatch));
  }
  int Count() override { return static_cast<int>(FObject.Get(Member::Count).AsInteger()); }
  // The kind of entity at an index is not known here, so it gets the general Entity table and a
  // plain ComEntity, which offers just the inherited members such as Delete and SetTrueColor.
  // Valid indices run from 0 to Count() - 1.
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
    // The new block definition receives the shared table set as well as its own table, because it
    // goes on to create solids, polylines and hatches that need theirs.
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

class ComBricsModelSpace : public BricsCADModelSpace {
public:
  explicit ComBricsModelSpace(Dispatch Object) : FObject(std::move(Object)) {}
  int Count() override { return static_cast<int>(FObject.Get(Member::Count).AsInteger()); }
  void InsertBlock(const Point3& InsertionPoint, const std::u16string& Name, double XScale, double YScale,
                   double ZScale, int Rotation) override {
    // The flags in the last list match the arguments by position, seven for seven: true for the
    // point, the name and the three scales, false for the rotation and the omitted parameter.
    // Adding or moving an argument means changing both lists. The inserted reference that the call
    // returns is dropped.
    FObject.Call(Member::InsertBlock,
                 {Variant(InsertionPoint), Variant(Name), Variant(XScale), Variant(YScale), Variant(ZScale),
                  Variant(Rotation), Variant::Omitted()},
                 {true, true, true, true, true, false, false});
  }

private:
  Dispatch FObject;
};

class ComBricsDocument : public BricsCADDocument {
public:
  ComBricsDocument(Dispatch Object, BricsCADTables Tables) : FObject(std::move(Object)), FTables(std::move(Tables)) {}
  std::shared_ptr<BricsCADUtility> Utility() override {
    return std::make_shared<ComUtility>(FObject.GetObject(Member::Utility, FTables->Utility));
  }
  std::shared_ptr<BricsCADModelSpace> ModelSpace() override {
    return std::make_shared<ComBricsModelSpace>(FObject.GetObject(Member::ModelSpace, FTables->ModelSpace));
  }
  std::shared_ptr<BricsCADBlocks> Blocks() override {
    return std::make_shared<ComBlocks>(FObject.GetObject(Member::Blocks, FTables->Blocks), FTables);
  }
  void SendCommand(const std::u16string& Text) override { FObject.Call(Member::SendCommand, {Variant(Text)}); }
  int ActiveSpace() override { return static_cast<int>(FObject.Get(Member::ActiveSpace).AsInteger()); }
  std::shared_ptr<CadLayer> ActiveLayer() override {
    return std::make_shared<ComLayer>(FObject.GetObject(Member::ActiveLayer, FTables->Layer));
  }
  // Layer must be a ComLayer, as Layer() and ActiveLayer() return, since the cast is unchecked.
  // The property is set to the layer object, not to its name.
  void SetActiveLayer(CadLayer& Layer) override {
    FObject.Put(Member::ActiveLayer, Variant(static_cast<ComLayer&>(Layer).Raw()));
  }
  // Looks the layer up by name in the document's collection. Unlike BlockEntityCount in the
  // nanoCAD document, it does not catch a failed lookup, so the error reaches the caller.
  std::shared_ptr<CadLayer> Layer(const std::u16string& Name) override {
    Dispatch Layers = FObject.GetObject(Member::Layers, FTables->Layers);
    return std::make_shared<ComLayer>(Dispatch(Layers.Call(Member::Item, {Variant(Name)}).AsObject(), FTables->Layer));
  }
  void StartUndoMark() override { FObject.Call(Member::StartUndoMark, {}); }
  void EndUndoMark() override { FObject.Call(Member::EndUndoMark, {}); }

private:
  Dispatch FObject;
  BricsCADTables FTables;
};

class ComBricsApplication : public BricsCADApplication {
public:
  explicit ComBricsApplication(IDispatch* Object)
      : FTables(std::make_shared<BricsCADInterfaces>()), FObject(Object, FTables->Application) {}
  // Within this class the method's name hides the Windows type HWND, so the handle is passed as a
  // WindowHandle.
  WindowHandle HWND() override { return FObject.Get(Member::MainWindow).AsInteger(); }
  std::shared_ptr<BricsCADDocument> ActiveDocument() override {
    return std::make_shared<ComBricsDocument>(FObject.GetObject(Member::ActiveDocument, FTables->Document), FTables);
  }
  // The result is wrapped as a colour whatever ProgID says, so ProgID has to name a colour class.
  std::shared_ptr<BricsCADColor> GetInterfaceObject(const std::u16string& ProgID) override {
    return std::make_shared<ComColor>(
        Dispatch(FObject.Call(Member::GetInterfaceObject, {Variant(ProgID)}).AsObject(), FTables->Color));
  }

private:
  // Declared ahead of FObject for the same reason as in ComNanoApplication: the application's
  // table must exist before FObject is built with it.
  BricsCADTables FTables;
  Dispatch FObject;
};

}  // namespace

WindowHandle Win32Desktop::FindWindowByTitle(const std::u16string& Title) {
  // The null class name lets a top-level window of any class match, but the title must match as a
  // whole, not in part. The result is 0 when there is no such window.
  return FromWindow(FindWindowW(nullptr, Wide(Title)));
}

bool Win32Desktop::IsWindowEnabled(WindowHandle Window) { return ::IsWindowEnabled(ToWindow(Window)) != FALSE; }
bool Win32Desktop::IsMinimized(WindowHandle Window) { return IsIconic(ToWindow(Window)) != FALSE; }
// SW_RESTORE also shrinks a maximised window to its normal size, so IsMinimized is worth asking
// first.
void Win32Desktop::Restore(WindowHandle Window) { ShowWindow(ToWindow(Window), SW_RESTORE); }
WindowHandle Win32Desktop::ForegroundWindow() { return FromWindow(GetForegroundWindow()); }
void Win32Desktop::SetForegroundWindow(WindowHandle Window) { ::SetForegroundWindow(ToWindow(Window)); }

// Sends one keyboard event into the system's input stream, where it goes to whichever window has
// the focus. A key sent down stays down until its up event follows, so KeyDown and KeyUp belong in
// pairs.
static void SendKey(int VirtualKey, bool Up) {
  INPUT Input{};
  Input.type = INPUT_KEYBOARD;
  Input.ki.wVk = static_cast<WORD>(VirtualKey);
  Input.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &Input, sizeof Input);
}

void Win32Desktop::KeyDown(int VirtualKey) { SendKey(VirtualKey, false); }
void Win32Desktop::KeyUp(int VirtualKey) { SendKey(VirtualKey, true); }
// The leading :: matters: without it the name would find this method again and the call would
// recurse without end.
void Win32Desktop::Sleep(int Milliseconds) { ::Sleep(static_cast<DWORD>(Milliseconds)); }

Win32AutomationHost::Win32AutomationHost() {
  // Success includes S_FALSE, returned when the thread was already in such an apartment, and that
  // too needs a matching CoUninitialize. A thread already in the multithreaded apartment gets a
  // failure, which must not be balanced.
  FInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  FFilter = std::make_unique<ScopedMessageFilter>();
}

Win32AutomationHost::~Win32AutomationHost() {
  // The filter goes while the thread is still in its apartment, the reverse of the order in the
  // constructor.
  FFilter.reset();
  if (FInitialized) CoUninitialize();
}

std::shared_ptr<NanoCADApplication> Win32AutomationHost::CreateNanoCADApplication() {
  const CLSID Class = ParseClassId(NanoCADClassId);
  const IID Interface = ParseClassId(NanoCADInterfaceId);
  IUnknown* Instance = nullptr;
  // Asks for IUnknown first and for the nanoCAD interface in a second step, so a failure shows
  // whether creating the object or finding the interface went wrong. Both in-process and
  // separate-process servers are accepted.
  HRESULT Result = CoCreateInstance(Class, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                    reinterpret_cast<void**>(&Instance));
  if (FAILED(Result)) RaiseAutomationError(Result, "CoCreateInstance");
  IDispatch* Application = nullptr;
  // InanoCADApplication is a dual interface: its pointer is an IDispatch.
  Result = Instance->QueryInterface(Interface, reinterpret_cast<void**>(&Application));
  // Released before the result is checked, so the failure path lets go of it too. On success
  // Application holds a reference of its own, which the wrapper takes over.
  Instance->Release();
  if (FAILED(Result)) RaiseAutomationError(Result, "QueryInterface");
  return std::make_shared<ComNanoApplication>(Application);
}

std::u16string Win32AutomationHost::ClassIdFromProgID(const std::u16string& ProgID) {
  CLSID Class{};
  const HRESULT Result = CLSIDFromProgID(Wide(ProgID), &Class);
  if (FAILED(Result)) RaiseAutomationError(Result, "CLSIDFromProgID");
  // The braced form takes 38 characters and a terminating zero, so 64 leaves room. GetActiveObject
  // accepts this text as its ClassId.
  wchar_t Text[64];
  StringFromGUID2(Class, Text, 64);
  return std::u16string(reinterpret_cast<const char16_t*>(Text));
}

std::shared_ptr<BricsCADApplication> Win32AutomationHost::GetActiveObject(const std::u16string& ClassId) {
  const CLSID Class = ParseClassId(ClassId);
  IUnknown* Running = nullptr;
  // Finds an instance that has registered itself as running and does not start one; without such
  // an instance the call fails and the error is raised.
  HRESULT Result = ::GetActiveObject(Class, nullptr, &Running);
  if (FAILED(Result)) RaiseAutomationError(Result, "GetActiveObject");
  IDispatch* Application = nullptr;
  Result = Running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&Application));
  Running->Release();
  if (FAILED(Result)) RaiseAutomationError(Result, "QueryInterface");
  return std::make_shared<ComBricsApplication>(Application);
}

}  // namespace orvane::cad::win32

namespace orvane::cad {

CadEnvironment& DefaultCadEnvironment() {
  // Built on the first call, in this order, because Environment is made from the other two.
  // Constructing Host joins the calling thread to its COM apartment, so the first call should come
  // from the thread that will drive the CAD.
  static win32::Win32Desktop Screen;
  static win32::Win32AutomationHost Host;
  static CadEnvironment Environment{Screen, Host};
  return Environment;
}

}  // namespace orvane::cad
