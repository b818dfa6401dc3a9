#include "com_server.h"

#include <cstdio>
#include <cwctype>
#include <optional>
#include <string_view>

#include "cad/sim/sim_bricscad.h"
#include "cad/sim/sim_desktop.h"
#include "cad/sim/sim_nanocad.h"
#include "platform/text_encoding.h"

namespace orvane::testing::com {

namespace {

bool SameName(const std::wstring& A, const wchar_t* B) {
  std::size_t I = 0;
  for (; I < A.size() && B[I] != 0; ++I)
    if (std::towlower(A[I]) != std::towlower(B[I])) return false;
  return I == A.size() && B[I] == 0;
}

std::string Narrow(const std::wstring& Text) { return platform::TextToUtf8(std::u16string(Text.begin(), Text.end())); }

// How one argument came, for the log.
std::string Describe(const VARIANT* Value) {
  std::string Text;
  if (Value->vt == (VT_BYREF | VT_VARIANT)) {
    Text = "&";
    Value = Value->pvarVal;
  }
  switch (Value->vt) {
    case VT_ARRAY | VT_R8:
      return Text + (Value->parray && Value->parray->rgsabound[0].cElements == 3 ? "point" : "doubles");
    case VT_ARRAY | VT_DISPATCH: return Text + "objects";
    case VT_ARRAY | VT_I2: return Text + "shorts";
    case VT_ARRAY | VT_VARIANT: return Text + "variants";
    case VT_EMPTY: return Text + "empty";
    case VT_I2: return Text + "short";
    case VT_BOOL: return Text + "bool";
    case VT_BSTR: return Text + "text";
    case VT_R8: return Text + "double";
    case VT_I4: return Text + "int";
    case VT_DISPATCH: return Text + "object";
    case VT_ERROR: return Text + (Value->scode == DISP_E_PARAMNOTFOUND ? "omitted" : "error");
    default: return Text + "vt" + std::to_string(Value->vt);
  }
}

// The text an error hands out through deferred fill-in, until the caller asks for it.
std::u16string DeferredText;

HRESULT STDAPICALLTYPE FillInDeferred(EXCEPINFO* Exception) {
  Exception->bstrDescription =
      SysAllocStringLen(reinterpret_cast<const OLECHAR*>(DeferredText.data()), static_cast<UINT>(DeferredText.size()));
  Exception->scode = E_FAIL;
  return S_OK;
}

}  // namespace

CallLog& Log() {
  static CallLog Instance;
  return Instance;
}

std::u16string Call::Text(std::size_t Index) const {
  VARIANT Converted;
  VariantInit(&Converted);
  if (FAILED(VariantChangeType(&Converted, Arguments.at(Index), 0, VT_BSTR)))
    throw cad::EAutomationError("text expected");
  std::u16string Result(reinterpret_cast<const char16_t*>(Converted.bstrVal), SysStringLen(Converted.bstrVal));
  VariantClear(&Converted);
  return Result;
}

double Call::Number(std::size_t Index) const {
  VARIANT Converted;
  VariantInit(&Converted);
  if (FAILED(VariantChangeType(&Converted, Arguments.at(Index), 0, VT_R8))) throw cad::EAutomationError("number expected");
  return Converted.dblVal;
}

cad::Point3 Call::Point(std::size_t Index) const {
  const VARIANT* Value = Arguments.at(Index);
  if (Value->vt != (VT_ARRAY | VT_R8) || Value->parray == nullptr) throw cad::EAutomationError("point expected");
  cad::Point3 Point{};
  for (LONG I = 0; I < 3; ++I) SafeArrayGetElement(Value->parray, &I, &Point[I]);
  return Point;
}

std::vector<double> Call::Numbers(std::size_t Index) const {
  const VARIANT* Value = Arguments.at(Index);
  if (Value->vt != (VT_ARRAY | VT_R8) || Value->parray == nullptr || SafeArrayGetDim(Value->parray) != 1)
    throw cad::EAutomationError("array of doubles expected");
  LONG Lowest = 0, Highest = -1;
  SafeArrayGetLBound(Value->parray, 1, &Lowest);
  SafeArrayGetUBound(Value->parray, 1, &Highest);
  std::vector<double> Numbers;
  for (LONG I = Lowest; I <= Highest; ++I) {
    double Number = 0;
    SafeArrayGetElement(Value->parray, &I, &Number);
    Numbers.push_back(Number);
  }
  return Numbers;
}

bool Call::Boolean(std::size_t Index) const {
  const VARIANT* Value = Arguments.at(Index);
  if (Value->vt != VT_BOOL) throw cad::EAutomationError("boolean expected");
  return Value->boolVal != VARIANT_FALSE;
}

std::vector<DispatchObject*> Call::Objects(std::size_t Index) const {
  const VARIANT* Value = Arguments.at(Index);
  if (Value->vt != (VT_ARRAY | VT_DISPATCH) || Value->parray == nullptr || SafeArrayGetDim(Value->parray) != 1)
    throw cad::EAutomationError("array of objects expected");
  LONG Lowest = 0, Highest = -1;
  SafeArrayGetLBound(Value->parray, 1, &Lowest);
  SafeArrayGetUBound(Value->parray, 1, &Highest);
  std::vector<DispatchObject*> Objects;
  for (LONG I = Lowest; I <= Highest; ++I) {
    IDispatch* Element = nullptr;
    SafeArrayGetElement(Value->parray, &I, &Element);
    if (Element == nullptr) throw cad::EAutomationError("object expected");
    // The array holds its own reference; ours goes again at once.
    auto* Object = static_cast<DispatchObject*>(Element);
    Element->Release();
    if (!Object->Native) throw cad::EAutomationError("not an object of this server");
    Objects.push_back(Object);
  }
  return Objects;
}

DispatchObject* Call::Object(std::size_t Index) const {
  const VARIANT* Value = Arguments.at(Index);
  if (Value->vt != VT_DISPATCH || Value->pdispVal == nullptr) throw cad::EAutomationError("object expected");
  // Only objects of this process come back here: COM hands a server its own object.
  auto* Object = static_cast<DispatchObject*>(Value->pdispVal);
  if (!Object->Native) throw cad::EAutomationError("not an object of this server");
  return Object;
}

std::vector<cad::XDataGroup> Call::XData(std::size_t Types, std::size_t Values) const {
  const VARIANT* Codes = Arguments.at(Types);
  const VARIANT* Items = Arguments.at(Values);
  if (Codes->vt != (VT_ARRAY | VT_I2) || Items->vt != (VT_ARRAY | VT_VARIANT) || SafeArrayGetDim(Codes->parray) != 1 ||
      SafeArrayGetDim(Items->parray) != 1)
    throw cad::EAutomationError("Invalid argument: an array of shorts and an array of variants expected");
  LONG CodesLow = 0, CodesHigh = -1, ItemsLow = 0, ItemsHigh = -1;
  SafeArrayGetLBound(Codes->parray, 1, &CodesLow);
  SafeArrayGetUBound(Codes->parray, 1, &CodesHigh);
  SafeArrayGetLBound(Items->parray, 1, &ItemsLow);
  SafeArrayGetUBound(Items->parray, 1, &ItemsHigh);
  if (CodesHigh - CodesLow != ItemsHigh - ItemsLow) throw cad::EAutomationError("Invalid argument: the arrays differ in length");
  std::vector<cad::XDataGroup> Groups;
  for (LONG I = 0; I <= CodesHigh - CodesLow; ++I) {
    LONG CodeAt = CodesLow + I, ItemAt = ItemsLow + I;
    SHORT Code = 0;
    SafeArrayGetElement(Codes->parray, &CodeAt, &Code);
    VARIANT Item;
    VariantInit(&Item);
    SafeArrayGetElement(Items->parray, &ItemAt, &Item);
    std::string Value;
    bool Typed = false;
    if (Code >= 1040 && Code <= 1042) {
      Typed = Item.vt == VT_R8;
      char Text[64];
      if (Typed) std::snprintf(Text, sizeof Text, "%.17g", Item.dblVal);
      Value = Typed ? Text : "";
    } else if (Code == 1070) {
      Typed = Item.vt == VT_I2;
      Value = Typed ? std::to_string(Item.iVal) : "";
    } else if (Code == 1071) {
      Typed = Item.vt == VT_I4;
      Value = Typed ? std::to_string(Item.lVal) : "";
    } else {
      Typed = Item.vt == VT_BSTR;
      if (Typed)
        Value = platform::TextToUtf8(std::u16string(reinterpret_cast<const char16_t*>(Item.bstrVal), SysStringLen(Item.bstrVal)));
    }
    VariantClear(&Item);
    if (!Typed) throw cad::EAutomationError("Invalid argument: group " + std::to_string(Code) + " of another type");
    Groups.push_back({Code, Value});
  }
  return Groups;
}

void Call::ReturnXData(std::size_t Types, std::size_t Values, const std::vector<cad::XDataGroup>& Groups) const {
  VARIANT* Codes = Arguments.at(Types);
  VARIANT* Items = Arguments.at(Values);
  VariantClear(Codes);
  VariantClear(Items);
  if (Groups.empty()) return;  // as the CAD answers for an object without that application's data
  SAFEARRAY* CodeArray = SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(Groups.size()));
  SAFEARRAY* ItemArray = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(Groups.size()));
  for (LONG I = 0; I < static_cast<LONG>(Groups.size()); ++I) {
    const cad::XDataGroup& G = Groups[I];
    SHORT Code = static_cast<SHORT>(G.Code);
    SafeArrayPutElement(CodeArray, &I, &Code);
    VARIANT Item;
    VariantInit(&Item);
    if (G.Code >= 1040 && G.Code <= 1042) {
      Item.vt = VT_R8;
      Item.dblVal = std::stod(G.Value);
    } else if (G.Code == 1070) {
      Item.vt = VT_I2;
      Item.iVal = static_cast<SHORT>(std::stoi(G.Value));
    } else if (G.Code == 1071) {
      Item.vt = VT_I4;
      Item.lVal = std::stol(G.Value);
    } else {
      const std::u16string Text = platform::Utf8ToText(G.Value);
      Item.vt = VT_BSTR;
      Item.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(Text.data()), static_cast<UINT>(Text.size()));
    }
    SafeArrayPutElement(ItemArray, &I, &Item);
    VariantClear(&Item);
  }
  Codes->vt = VT_ARRAY | VT_I2;
  Codes->parray = CodeArray;
  Items->vt = VT_ARRAY | VT_VARIANT;
  Items->parray = ItemArray;
}

void Call::ReturnInteger(std::int64_t Value) const {
  if (!Result) return;
  Result->vt = VT_I8;
  Result->llVal = Value;
}

void Call::ReturnText(const std::u16string& Value) const {
  if (!Result) return;
  Result->vt = VT_BSTR;
  Result->bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(Value.data()), static_cast<UINT>(Value.size()));
}

void Call::ReturnObject(DispatchObject* Object) const {
  if (!Result) {
    Object->Release();
    return;
  }
  Result->vt = VT_DISPATCH;
  Result->pdispVal = Object;
}

DispatchObject::DispatchObject(const char* Interface, IID Extra) : FInterface(Interface), FExtra(Extra) {
  // Each interface gets a base of its own, the same for every object of it.
  static std::map<std::string, DISPID> Bases;
  const auto [At, New] = Bases.try_emplace(FInterface, static_cast<DISPID>(100 * (Bases.size() + 1)));
  FBase = At->second;
}

std::string DispatchObject::Key(const Entry& E) const { return FInterface + "." + Narrow(E.Name); }

void DispatchObject::Add(const wchar_t* Name, Member Get) {
  for (Entry& E : FMembers)
    if (SameName(E.Name, Name)) {
      E.Get = std::move(Get);
      return;
    }
  FMembers.push_back({Name, std::move(Get), {}});
}

void DispatchObject::AddPut(const wchar_t* Name, Member Put, WORD Flags) {
  for (Entry& E : FMembers)
    if (SameName(E.Name, Name)) {
      E.Put = std::move(Put);
      E.PutFlags = Flags;
      return;
    }
  FMembers.push_back({Name, {}, std::move(Put), Flags});
}

HRESULT DispatchObject::QueryInterface(REFIID Id, void** Object) {
  if (IsEqualIID(Id, IID_IUnknown) || IsEqualIID(Id, IID_IDispatch) || (!IsEqualIID(FExtra, IID_NULL) && IsEqualIID(Id, FExtra))) {
    *Object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *Object = nullptr;
  return E_NOINTERFACE;
}

ULONG DispatchObject::Release() {
  const ULONG Left = InterlockedDecrement(&FReferences);
  if (Left == 0) delete this;
  return Left;
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* Count) {
  *Count = 0;
  return S_OK;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* Names, UINT Count, LCID, DISPID* Ids) {
  HRESULT Result = S_OK;
  for (UINT I = 0; I < Count; ++I) {
    Ids[I] = DISPID_UNKNOWN;
    for (std::size_t M = 0; M < FMembers.size(); ++M)
      if (SameName(FMembers[M].Name, Names[I])) {
        Ids[I] = FBase + static_cast<DISPID>(M + 1);
        if (Counted) ++Log().Members[Key(FMembers[M])].Lookups;
      }
    if (Ids[I] == DISPID_UNKNOWN) {
      Result = DISP_E_UNKNOWNNAME;
      if (Counted) {
        CallLog::Counts& Unknown = Log().Members[FInterface + "." + Narrow(Names[I])];
        ++Unknown.Refusals;
        Unknown.LastRefusal = "unknown name";
      }
    }
  }
  return Result;
}

HRESULT DispatchObject::Invoke(DISPID Id, REFIID, LCID, WORD Flags, DISPPARAMS* Parameters, VARIANT* Result,
                               EXCEPINFO* Exception, UINT*) {
  if (Id <= FBase || Id > FBase + static_cast<DISPID>(FMembers.size())) return DISP_E_MEMBERNOTFOUND;
  const Entry& E = FMembers[Id - FBase - 1];
  CallLog::Counts Ignored;
  CallLog::Counts& Counts = Counted ? Log().Members[Key(E)] : Ignored;
  ++Counts.Invokes;
  const bool Writing = Flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  // As a server driven by its type information answers: no write of that kind, no member.
  if (Writing ? !E.Put || !(Flags & E.PutFlags) : !E.Get) {
    ++Counts.Refusals;
    Counts.LastRefusal = "no such member";
    return DISP_E_MEMBERNOTFOUND;
  }
  Call C{{}, Writing ? nullptr : Result};
  if (C.Result) VariantInit(C.Result);
  Counts.Arguments = Writing ? (Flags & DISPATCH_PROPERTYPUTREF ? "putref " : "put ") : "";
  for (UINT I = Parameters->cArgs; I-- > 0;) {
    VARIANT* Argument = &Parameters->rgvarg[I];
    Counts.Arguments += Describe(Argument) + (I > 0 ? ", " : "");
    while (Argument->vt == (VT_BYREF | VT_VARIANT)) Argument = Argument->pvarVal;
    C.Arguments.push_back(Argument);
  }
  try {
    if (Log().Refused.count(Key(E))) throw cad::EAutomationError(Key(E) + ": 図面がロックされています");
    (Writing ? E.Put : E.Get)(C);
    return S_OK;
  } catch (const CallFailure& Failure) {
    ++Counts.Refusals;
    Counts.LastRefusal = "failed";
    return Failure.Result;
  } catch (const cad::EAutomationError& Error) {
    ++Counts.Refusals;
    Counts.LastRefusal = Error.what();
    if (Exception) {
      *Exception = EXCEPINFO{};
      const std::u16string Text = platform::Utf8ToText(Error.what());
      if (Log().DeferErrorText) {
        DeferredText = Text;
        Exception->pfnDeferredFillIn = FillInDeferred;
      } else {
        Exception->bstrDescription = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(Text.data()), Text.size());
        Exception->scode = E_FAIL;
      }
    }
    return DISP_E_EXCEPTION;
  }
}

HRESULT ClassFactory::QueryInterface(REFIID Id, void** Object) {
  if (IsEqualIID(Id, IID_IUnknown) || IsEqualIID(Id, IID_IClassFactory)) {
    *Object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *Object = nullptr;
  return E_NOINTERFACE;
}

ULONG ClassFactory::Release() {
  const ULONG Left = InterlockedDecrement(&FReferences);
  if (Left == 0) delete this;
  return Left;
}

HRESULT ClassFactory::CreateInstance(IUnknown* Outer, REFIID Id, void** Object) {
  if (Outer) return CLASS_E_NOAGGREGATION;
  return FInstance->QueryInterface(Id, Object);
}

namespace {

DispatchObject* ServeBlockReference() { return new DispatchObject("BlockReference"); }

DispatchObject* ServeLayer(std::shared_ptr<cad::CadLayer> Layer) {
  auto* Object = new DispatchObject("Layer");
  Object->Native = Layer;
  Object->Add(L"Name", [Layer](const Call& C) { C.ReturnText(Layer->Name()); });
  Object->Add(L"LayerOn", [Layer](const Call& C) { C.ReturnInteger(Layer->LayerOn() ? 1 : 0); });
  Object->Add(L"Freeze", [Layer](const Call& C) { C.ReturnInteger(Layer->Freeze() ? 1 : 0); });
  Object->Add(L"Lock", [Layer](const Call& C) { C.ReturnInteger(Layer->Lock() ? 1 : 0); });
  return Object;
}

// The members both CADs' documents share: the current space and layer, the undo marks, the
// system variables.
void ServeDocumentState(DispatchObject* Object, std::function<int()> ActiveSpace,
                        std::function<std::shared_ptr<cad::CadLayer>()> ActiveLayer, std::function<void()> StartUndoMark,
                        std::function<void()> EndUndoMark, std::function<int(const std::u16string&)> GetVariable) {
  Object->Add(L"GetVariable", [GetVariable](const Call& C) { C.ReturnInteger(GetVariable(C.Text(0))); });
  Object->Add(L"ActiveSpace", [ActiveSpace](const Call& C) { C.ReturnInteger(ActiveSpace()); });
  Object->Add(L"ActiveLayer", [ActiveLayer](const Call& C) { C.ReturnObject(ServeLayer(ActiveLayer())); });
  Object->Add(L"StartUndoMark", [StartUndoMark](const Call&) { StartUndoMark(); });
  Object->Add(L"EndUndoMark", [EndUndoMark](const Call&) { EndUndoMark(); });
}

// A picked object as both CADs hand it out: its handle, its kind and, for a block reference,
// its block's name, which is written to switch it to another block, and its scale.
DispatchObject* ServePicked(std::shared_ptr<cad::CadPickedObject> Picked) {
  auto* Object = new DispatchObject("BlockReference");
  Object->Add(L"Handle", [Picked](const Call& C) { C.ReturnText(Picked->Handle()); });
  Object->Add(L"ObjectName", [Picked](const Call& C) { C.ReturnText(Picked->ObjectName()); });
  Object->Add(L"Name", [Picked](const Call& C) { C.ReturnText(Picked->Name()); });
  Object->AddPut(L"Name", [Picked](const Call& C) { Picked->SetName(C.Text(0)); }, DISPATCH_PROPERTYPUT);
  Object->Add(L"Layer", [Picked](const Call& C) { C.ReturnText(Picked->Layer()); });
  Object->Add(L"XScaleFactor", [Picked](const Call& C) {
    if (!C.Result) return;
    C.Result->vt = VT_R8;
    C.Result->dblVal = Picked->XScaleFactor();
  });
  return Object;
}

// Utility.GetEntity(Object, PickedPoint, Prompt): the object and the point come back through the
// two arguments passed by reference; a cancel or a pick of empty space fails the call with the
// method's exception, a CAD that ends during the pick with the lost connection.
void ServeGetEntity(DispatchObject* Utility, std::shared_ptr<cad::CadDocument> Document) {
  Utility->Add(L"GetEntity", [Document](const Call& C) {
    if (C.Arguments.size() != 3) throw cad::EAutomationError("GetEntity arguments");
    std::shared_ptr<cad::CadPickedObject> Picked;
    try {
      Picked = Document->PickObject(C.Text(2));
    } catch (const cad::EAutomationError&) {
      throw CallFailure{RPC_E_DISCONNECTED};
    }
    if (!Picked) throw cad::EAutomationError("Method 'GetEntity' of object 'IAcadUtility' failed");
    VariantClear(C.Arguments[0]);
    C.Arguments[0]->vt = VT_DISPATCH;
    C.Arguments[0]->pdispVal = ServePicked(Picked);
    VariantClear(C.Arguments[1]);
  });
}

// Document.HandleToObject(Handle): the object, or a failure for a handle the drawing lacks.
void ServeHandleToObject(DispatchObject* Object, std::shared_ptr<cad::CadDocument> Document) {
  Object->Add(L"HandleToObject", [Document](const Call& C) {
    const std::shared_ptr<cad::CadPickedObject> Found = Document->ObjectByHandle(C.Text(0));
    if (!Found) throw cad::EAutomationError("Unknown handle");
    C.ReturnObject(ServePicked(Found));
  });
}

// The selection sets both CADs' documents have, as far as counting a block's references asks:
// Add (refused for a name already open), Item, and a set's Select with acSelectionSetAll and a
// filter on (0 . "INSERT") (2 . name), Count, Clear and Delete. The name must come as a literal
// pattern, every character with a meaning escaped: a pattern would count other blocks too.
std::set<std::u16string> OpenSelectionSets;

std::u16string NameOfLiteralPattern(const std::u16string& Pattern) {
  std::u16string Name;
  for (std::size_t I = 0; I < Pattern.size(); ++I) {
    if (Pattern[I] == u'`' && I + 1 < Pattern.size()) {
      Name += Pattern[++I];
    } else if (std::u16string_view(u"#@.*?~[]-,`").find(Pattern[I]) != std::u16string_view::npos) {
      throw cad::EAutomationError("Invalid input: the block name is a wildcard pattern");
    } else {
      Name += Pattern[I];
    }
  }
  return Name;
}

DispatchObject* ServeSelectionSet(const std::u16string& SetName, std::function<int(const std::u16string&)> ReferenceCount) {
  auto* Object = new DispatchObject("SelectionSet");
  auto Selected = std::make_shared<int>(0);
  Object->Add(L"Select", [ReferenceCount, Selected](const Call& C) {
    if (C.Arguments.size() != 5 || int(C.Number(0)) != 5 || C.Arguments[1]->vt != VT_ERROR || C.Arguments[2]->vt != VT_ERROR)
      throw cad::EAutomationError("Invalid input: Select arguments");
    const std::vector<cad::XDataGroup> Filter = C.XData(3, 4);
    if (Filter.size() != 2 || Filter[0] != cad::XDataGroup{0, "INSERT"} || Filter[1].Code != 2)
      throw cad::EAutomationError("Invalid input: a filter on the references to one block expected");
    *Selected = ReferenceCount(NameOfLiteralPattern(platform::Utf8ToText(Filter[1].Value)));
  });
  Object->Add(L"Count", [Selected](const Call& C) { C.ReturnInteger(*Selected); });
  Object->Add(L"Clear", [Selected](const Call&) { *Selected = 0; });
  Object->Add(L"Delete", [SetName](const Call&) { OpenSelectionSets.erase(SetName); });
  return Object;
}

void ServeSelectionSets(DispatchObject* Document, std::function<int(const std::u16string&)> ReferenceCount) {
  Document->Add(L"SelectionSets", [ReferenceCount](const Call& C) {
    auto* Served = new DispatchObject("SelectionSets");
    Served->Add(L"Add", [ReferenceCount](const Call& S) {
      if (!OpenSelectionSets.insert(S.Text(0)).second) throw cad::EAutomationError("Duplicate record name");
      S.ReturnObject(ServeSelectionSet(S.Text(0), ReferenceCount));
    });
    Served->Add(L"Item", [ReferenceCount](const Call& S) {
      if (!OpenSelectionSets.count(S.Text(0))) throw cad::EAutomationError("Key not found");
      S.ReturnObject(ServeSelectionSet(S.Text(0), ReferenceCount));
    });
    C.ReturnObject(Served);
  });
}

DispatchObject* ServeNanoModelSpace(std::shared_ptr<cad::CadModelSpace> ModelSpace) {
  auto* Object = new DispatchObject("ModelSpace");
  Object->Add(L"Count", [ModelSpace](const Call& C) { C.ReturnInteger(ModelSpace->Count()); });
  Object->Add(L"InsertBlock", [ModelSpace](const Call& C) {
    if (C.Arguments.size() != 7 || C.Arguments[6]->vt != VT_ERROR) throw cad::EAutomationError("InsertBlock arguments");
    ModelSpace->InsertBlock(C.Point(0), C.Text(1), C.Number(2), C.Number(3), C.Number(4), C.Number(5));
    C.ReturnObject(ServeBlockReference());
  });
  return Object;
}

DispatchObject* ServeNanoDocument(std::shared_ptr<cad::NanoCADDocument> Document) {
  auto* Object = new DispatchObject("Document");
  Object->Add(L"FullName", [Document](const Call& C) { C.ReturnText(Document->FullName()); });
  Object->Add(L"ModelSpace", [Document](const Call& C) { C.ReturnObject(ServeNanoModelSpace(Document->ModelSpace())); });
  Object->Add(L"Layers", [Document](const Call& C) {
    auto* Served = new DispatchObject("Layers");
    Served->Add(L"Item", [Document](const Call& L) { L.ReturnObject(ServeLayer(Document->Layer(L.Text(0)))); });
    C.ReturnObject(Served);
  });
  Object->Add(L"SendCommand", [Document](const Call& C) { Document->SendCommand(C.Text(0)); });
  ServeDocumentState(
      Object, [Document] { return Document->ActiveSpace(); }, [Document] { return Document->ActiveLayer(); },
      [Document] { Document->StartUndoMark(); }, [Document] { Document->EndUndoMark(); },
      [Document](const std::u16string& Name) { return Document->GetVariable(Name); });
  Object->Add(L"Utility", [Document](const Call& C) {
    auto* Served = new DispatchObject("Utility");
    ServeGetEntity(Served, Document);
    C.ReturnObject(Served);
  });
  ServeHandleToObject(Object, Document);
  ServeSelectionSets(Object, [Document](const std::u16string& Name) { return Document->BlockReferenceCount(Name); });
  Object->Add(L"Blocks", [Document](const Call& C) {
    auto* Served = new DispatchObject("Blocks");
    Served->Add(L"Item", [Document](const Call& B) {
      const std::optional<int> Count = Document->BlockEntityCount(B.Text(0));
      if (!Count) throw cad::EAutomationError("Key not found");
      auto* Block = new DispatchObject("Block");
      const int Entities = *Count;
      const std::u16string Name = B.Text(0);
      Block->Add(L"Count", [Entities](const Call& K) { K.ReturnInteger(Entities); });
      Block->Add(L"Item", [Document, Name](const Call& K) {
        if (int(K.Number(0)) != 0) throw cad::EAutomationError("Index out of range");
        auto* First = new DispatchObject("Entity");
        First->Add(L"GetXData", [Document, Name](const Call& X) {
          X.ReturnXData(1, 2, Document->BlockXData(Name, X.Text(0)));
        });
        K.ReturnObject(First);
      });
      B.ReturnObject(Block);
    });
    C.ReturnObject(Served);
  });
  return Object;
}

}  // namespace

CLSID ClassId(const wchar_t* Text) {
  CLSID Id{};
  CLSIDFromString(const_cast<LPOLESTR>(Text), &Id);
  return Id;
}

DispatchObject* ServeNanoCAD(std::shared_ptr<cad::NanoCADApplication> Application, HWND MainWindow) {
  auto* Object = new DispatchObject("Application", ClassId(NanoCADInterface));
  Object->Add(L"WindowState", [Application](const Call& C) { C.ReturnInteger(Application->WindowState()); });
  Object->AddPut(L"WindowState", [Application](const Call& C) { Application->SetWindowState(int(C.Number(0))); },
                 DISPATCH_PROPERTYPUT);
  Object->Add(L"HWND", [MainWindow](const Call& C) { C.ReturnInteger(reinterpret_cast<INT_PTR>(MainWindow)); });
  Object->Add(L"RunCommand", [Application](const Call& C) { Application->CommandInput(C.Text(0)); });
  Object->Add(L"ActiveDocument",
              [Application](const Call& C) { C.ReturnObject(ServeNanoDocument(Application->ActiveDocument())); });
  return Object;
}

namespace {

// SetXData and GetXData, which every entity has.
void ServeXData(DispatchObject* Object, std::shared_ptr<cad::BricsCADEntity> Entity) {
  Object->Add(L"SetXData", [Entity](const Call& C) { Entity->SetXData(C.XData(0, 1)); });
  Object->Add(L"GetXData", [Entity](const Call& C) { C.ReturnXData(1, 2, Entity->GetXData(C.Text(0))); });
}

DispatchObject* ServeEntity(std::shared_ptr<cad::BricsCADEntity> Entity, WORD TrueColorFlags) {
  auto* Object = new DispatchObject("Entity");
  Object->AddPut(
      L"TrueColor",
      [Entity](const Call& C) {
        Entity->SetTrueColor(*std::static_pointer_cast<cad::BricsCADColor>(C.Object(0)->Native));
      },
      TrueColorFlags);
  Object->Add(L"Delete", [Entity](const Call&) { Entity->Delete(); });
  ServeXData(Object, Entity);
  return Object;
}

// The members every entity has, on an object of the named interface that stands for Entity.
DispatchObject* ServeEntityAs(const char* Interface, std::shared_ptr<cad::BricsCADEntity> Entity, WORD TrueColorFlags) {
  auto* Object = new DispatchObject(Interface);
  Object->Native = Entity;
  Object->AddPut(
      L"TrueColor",
      [Entity](const Call& C) {
        Entity->SetTrueColor(*std::static_pointer_cast<cad::BricsCADColor>(C.Object(0)->Native));
      },
      TrueColorFlags);
  Object->Add(L"Delete", [Entity](const Call&) { Entity->Delete(); });
  ServeXData(Object, Entity);
  return Object;
}

DispatchObject* ServePolyline(std::shared_ptr<cad::BricsCADPolyline> Polyline, WORD TrueColorFlags) {
  DispatchObject* Object = ServeEntityAs("Polyline", Polyline, TrueColorFlags);
  Object->AddPut(L"Closed", [Polyline](const Call& C) { Polyline->SetClosed(C.Boolean(0)); }, DISPATCH_PROPERTYPUT);
  return Object;
}

DispatchObject* ServeHatch(std::shared_ptr<cad::BricsCADHatch> Hatch, WORD TrueColorFlags) {
  DispatchObject* Object = ServeEntityAs("Hatch", Hatch, TrueColorFlags);
  auto Loop = [](const Call& C) {
    std::vector<std::shared_ptr<cad::BricsCADEntity>> Entities;
    for (DispatchObject* Entity : C.Objects(0)) Entities.push_back(std::static_pointer_cast<cad::BricsCADEntity>(Entity->Native));
    return Entities;
  };
  Object->Add(L"AppendOuterLoop", [Hatch, Loop](const Call& C) { Hatch->AppendOuterLoop(Loop(C)); });
  Object->Add(L"AppendInnerLoop", [Hatch, Loop](const Call& C) { Hatch->AppendInnerLoop(Loop(C)); });
  Object->Add(L"Evaluate", [Hatch](const Call&) { Hatch->Evaluate(); });
  return Object;
}

// Where the object model puts a text, as its Alignment and points say: AddText makes it
// left-aligned on its insertion point; any other alignment places it by its alignment point,
// which cannot be written while the text is left-aligned (it is read-only then).
struct TextPlacement {
  static constexpr int Left = 0;     // acAlignmentLeft
  static constexpr int Highest = 14;  // acAlignmentBottomRight
  std::u16string Text;
  cad::Point3 Insertion{};
  int Alignment = Left;
  std::optional<cad::Point3> AlignmentPoint;
};

// Every text added in this process, in order.
std::vector<std::shared_ptr<TextPlacement>> PlacedTexts;

// A text as AddText answers it. The simulated text is drawn centred on AddText's point from the
// start; the object model's own placement is kept beside it (PlacedTexts), for the probe.
DispatchObject* ServeText(std::shared_ptr<cad::BricsCADText> Text, std::shared_ptr<TextPlacement> Placement,
                          WORD TrueColorFlags) {
  DispatchObject* Object = ServeEntityAs("Text", Text, TrueColorFlags);
  Object->AddPut(
      L"Alignment",
      [Placement](const Call& C) {
        const double Value = C.Number(0);
        if (Value != int(Value) || Value < TextPlacement::Left || Value > TextPlacement::Highest)
          throw cad::EAutomationError("Invalid argument: no alignment");
        Placement->Alignment = int(Value);
      },
      DISPATCH_PROPERTYPUT);
  Object->AddPut(
      L"TextAlignmentPoint",
      [Placement](const Call& C) {
        if (Placement->Alignment == TextPlacement::Left)
          throw cad::EAutomationError("TextAlignmentPoint is read-only for left-aligned text");
        Placement->AlignmentPoint = C.Point(0);
      },
      DISPATCH_PROPERTYPUT);
  Object->AddPut(L"StyleName", [Text](const Call& C) { Text->SetStyleName(C.Text(0)); }, DISPATCH_PROPERTYPUT);
  return Object;
}

DispatchObject* ServeBlock(std::shared_ptr<cad::BricsCADBlock> Block, WORD TrueColorFlags) {
  auto* Object = new DispatchObject("Block");
  Object->Add(L"AddLightWeightPolyline", [Block, TrueColorFlags](const Call& C) {
    C.ReturnObject(ServePolyline(Block->AddLightWeightPolyline(C.Numbers(0)), TrueColorFlags));
  });
  Object->Add(L"AddHatch", [Block, TrueColorFlags](const Call& C) {
    C.ReturnObject(ServeHatch(Block->AddHatch(int(C.Number(0)), C.Text(1), C.Boolean(2)), TrueColorFlags));
  });
  Object->Add(L"AddSolid", [Block, TrueColorFlags](const Call& C) {
    C.ReturnObject(ServeEntity(Block->AddSolid(C.Point(0), C.Point(1), C.Point(2), C.Point(3)), TrueColorFlags));
  });
  // AddText(TextString, InsertionPoint, Height).
  Object->Add(L"AddText", [Block, TrueColorFlags](const Call& C) {
    if (C.Arguments.size() != 3) throw cad::EAutomationError("AddText arguments");
    auto Placement = std::make_shared<TextPlacement>();
    Placement->Text = C.Text(0);
    Placement->Insertion = C.Point(1);
    const auto Text = Block->AddCentredText(Placement->Text, Placement->Insertion, C.Number(2));
    PlacedTexts.push_back(Placement);
    C.ReturnObject(ServeText(Text, Placement, TrueColorFlags));
  });
  // InsertBlock(InsertionPoint, Name, XScale, YScale, ZScale, Rotation[, Password]): the
  // simulated block takes references scaled alike on every axis and not turned.
  Object->Add(L"InsertBlock", [Block, TrueColorFlags](const Call& C) {
    if (C.Arguments.size() < 6 || C.Arguments.size() > 7 || (C.Arguments.size() == 7 && C.Arguments[6]->vt != VT_ERROR))
      throw cad::EAutomationError("InsertBlock arguments");
    const double Scale = C.Number(2);
    if (C.Number(3) != Scale || C.Number(4) != Scale || C.Number(5) != 0)
      throw cad::EAutomationError("the test CAD places references scaled alike and not turned only");
    C.ReturnObject(ServeEntityAs("BlockReference", Block->InsertBlock(C.Point(0), C.Text(1), Scale), TrueColorFlags));
  });
  Object->Add(L"Count", [Block](const Call& C) { C.ReturnInteger(Block->Count()); });
  Object->Add(L"Item", [Block, TrueColorFlags](const Call& C) {
    C.ReturnObject(ServeEntity(Block->Item(int(C.Number(0))), TrueColorFlags));
  });
  return Object;
}

DispatchObject* ServeBricsDocument(std::shared_ptr<cad::BricsCADDocument> Document, WORD TrueColorFlags,
                                   std::function<bool(const std::u16string&)> HasBlock) {
  auto* Object = new DispatchObject("Document");
  Object->Add(L"FullName", [Document](const Call& C) { C.ReturnText(Document->FullName()); });
  Object->Add(L"Utility", [Document](const Call& C) {
    auto Utility = Document->Utility();
    auto* Served = new DispatchObject("Utility");
    Served->Add(L"Prompt", [Utility](const Call& P) { Utility->Prompt(P.Text(0)); });
    ServeGetEntity(Served, Document);
    C.ReturnObject(Served);
  });
  ServeHandleToObject(Object, Document);
  Object->Add(L"ModelSpace", [Document](const Call& C) {
    auto ModelSpace = Document->ModelSpace();
    auto* Served = new DispatchObject("ModelSpace");
    Served->Add(L"Count", [ModelSpace](const Call& M) { M.ReturnInteger(ModelSpace->Count()); });
    Served->Add(L"InsertBlock", [ModelSpace](const Call& M) {
      if (M.Arguments.size() != 7 || M.Arguments[6]->vt != VT_ERROR) throw cad::EAutomationError("InsertBlock arguments");
      ModelSpace->InsertBlock(M.Point(0), M.Text(1), M.Number(2), M.Number(3), M.Number(4), int(M.Number(5)));
    });
    C.ReturnObject(Served);
  });
  Object->Add(L"Blocks", [Document, TrueColorFlags, HasBlock](const Call& C) {
    auto Blocks = Document->Blocks();
    auto* Served = new DispatchObject("Blocks");
    Served->Add(L"Add", [Blocks, TrueColorFlags](const Call& B) {
      B.ReturnObject(ServeBlock(Blocks->Add(B.Point(0), B.Text(1)), TrueColorFlags));
    });
    // Only the first entity's kept xdata is read through Item.
    Served->Add(L"Item", [Document, HasBlock](const Call& B) {
      const std::u16string Name = B.Text(0);
      if (HasBlock && !HasBlock(Name)) throw cad::EAutomationError("Key not found");
      auto* Block = new DispatchObject("Block");
      Block->Add(L"Item", [Document, Name](const Call& K) {
        if (int(K.Number(0)) != 0) throw cad::EAutomationError("Index out of range");
        auto* First = new DispatchObject("Entity");
        First->Add(L"GetXData", [Document, Name](const Call& X) { X.ReturnXData(1, 2, Document->BlockXData(Name, X.Text(0))); });
        K.ReturnObject(First);
      });
      B.ReturnObject(Block);
    });
    C.ReturnObject(Served);
  });
  Object->Add(L"SendCommand", [Document](const Call& C) { Document->SendCommand(C.Text(0)); });
  ServeDocumentState(
      Object, [Document] { return Document->ActiveSpace(); }, [Document] { return Document->ActiveLayer(); },
      [Document] { Document->StartUndoMark(); }, [Document] { Document->EndUndoMark(); },
      [Document](const std::u16string& Name) { return Document->GetVariable(Name); });
  ServeSelectionSets(Object, [Document](const std::u16string& Name) { return Document->BlockReferenceCount(Name); });
  Object->AddPut(L"ActiveLayer", [Document](const Call& C) {
    Document->SetActiveLayer(*std::static_pointer_cast<cad::CadLayer>(C.Object(0)->Native));
  });
  Object->Add(L"RegisteredApplications", [Document](const Call& C) {
    auto* Served = new DispatchObject("RegisteredApplications");
    Served->Add(L"Add", [Document](const Call& R) { Document->RegisterApplication(R.Text(0)); });
    C.ReturnObject(Served);
  });
  Object->Add(L"Layers", [Document](const Call& C) {
    auto* Served = new DispatchObject("Layers");
    Served->Add(L"Item", [Document](const Call& L) { L.ReturnObject(ServeLayer(Document->Layer(L.Text(0)))); });
    C.ReturnObject(Served);
  });
  Object->Add(L"TextStyles", [Document](const Call& C) {
    auto* Served = new DispatchObject("TextStyles");
    Served->Add(L"Add", [Document](const Call& T) {
      auto Style = Document->AddTextStyle(T.Text(0));
      auto* Added = new DispatchObject("TextStyle");
      Added->AddPut(L"FontFile", [Style](const Call& F) { Style->SetFontFile(F.Text(0)); }, DISPATCH_PROPERTYPUT);
      T.ReturnObject(Added);
    });
    C.ReturnObject(Served);
  });
  return Object;
}

}  // namespace

DispatchObject* ServeBricsCAD(std::shared_ptr<cad::BricsCADApplication> Application, HWND MainWindow,
                              WORD TrueColorFlags, std::function<bool(const std::u16string&)> HasBlock) {
  auto* Object = new DispatchObject("Application");
  Object->Add(L"HWND", [MainWindow](const Call& C) { C.ReturnInteger(reinterpret_cast<INT_PTR>(MainWindow)); });
  Object->Add(L"ActiveDocument", [Application, TrueColorFlags, HasBlock](const Call& C) {
    C.ReturnObject(ServeBricsDocument(Application->ActiveDocument(), TrueColorFlags, HasBlock));
  });
  Object->Add(L"GetInterfaceObject", [Application](const Call& C) {
    auto Color = Application->GetInterfaceObject(C.Text(0));
    auto* Served = new DispatchObject("Color");
    Served->Native = Color;
    Served->Add(L"SetRGB", [Color](const Call& S) { Color->SetRGB(int(S.Number(0)), int(S.Number(1)), int(S.Number(2))); });
    C.ReturnObject(Served);
  });
  return Object;
}

// The server process.

namespace {

DWORD ServerThread = 0;
constexpr UINT UnattendedLifetime = 60000;  // ms

// The simulated CAD's state as the probe hands it out.
struct Served {
  std::shared_ptr<cad::sim::SimNanoCAD> NanoCAD;
  std::shared_ptr<cad::sim::SimBricsCAD> BricsCAD;

  const cad::sim::Drawing& Content() const { return NanoCAD ? NanoCAD->Content : BricsCAD->Content; }
  cad::sim::Drawing& Content() { return NanoCAD ? NanoCAD->Content : BricsCAD->Content; }
};

std::u16string Joined(const std::vector<std::u16string>& Texts) {
  std::u16string Text;
  for (const std::u16string& T : Texts) Text += T + u'\x1F';
  return Text;
}

// A negative zero as 0: the same point to a CAD.
std::u16string Number(double Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%g", Value == 0 ? 0.0 : Value);
  return platform::Utf8ToText(Text);
}

std::u16string PointText(const cad::Point3& Point) {
  return Number(Point[0]) + u"," + Number(Point[1]) + u"," + Number(Point[2]);
}

// The probe: members the test calls to read and steer the server, not counted.
//   Report: one line per member called, "Interface.Member<tab>lookups<tab>invokes<tab>refusals
//     <tab>arguments<tab>last refusal's text"
//   Clear: forgets the counts
//   Commands, Prompts: the texts received, each ended by U+001F
//   Grid(name): the named block rasterised, rows of '#' and '.' ended by "\n"
//   References: one line per block reference in model space, "name|x,y,z|xs,ys,zs|rotation"
//   Entities(name): one line per entity of the named block: "INSERT|name|x,y,z|xs,ys,zs|rotation",
//     "TEXT|text|x,y,z|height|style" (the point the text is centred on), or "OTHER"
//   TextStyles: one line per text style besides STANDARD, "name|font file"
//   Texts: one line per text BricsCAD's object model added, "text|alignment|x,y,z": where its
//     alignment places it, the insertion point for a left-aligned text, else the alignment point
//   XData(name): the extended data of the named block's first entity, "code<tab>value\n" each
//   LoadErrors: how many AutoLISP loads failed
//   Quit: ends the server
// The server's message filter: while armed it rejects the calls to the CAD's objects, as a CAD
// busy loading a file does, and counts them.
class BusyFilter : public IMessageFilter {
public:
  int ToReject = 0;
  int Rejected = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override {
    if (IsEqualIID(Id, IID_IUnknown) || IsEqualIID(Id, IID_IMessageFilter)) {
      *Object = static_cast<IMessageFilter*>(this);
      return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO Interface) override {
    // Only the automation calls: the system's own calls (reference counts, interfaces) pass.
    if (ToReject == 0 || Interface == nullptr || !IsEqualIID(Interface->iid, IID_IDispatch)) return SERVERCALL_ISHANDLED;
    --ToReject;
    ++Rejected;
    // Rejected outright: Wine runs a call it is asked to retry later all the same.
    return SERVERCALL_REJECTED;
  }
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }
};

BusyFilter Busy;

DispatchObject* ServeProbe(std::shared_ptr<Served> Cad) {
  auto* Object = new DispatchObject("Probe");
  Object->Counted = false;
  Object->Add(L"Report", [](const Call& C) {
    std::string Text;
    for (const auto& [Key, Counts] : Log().Members)
      Text += Key + "\t" + std::to_string(Counts.Lookups) + "\t" + std::to_string(Counts.Invokes) + "\t" +
              std::to_string(Counts.Refusals) + "\t" + Counts.Arguments + "\t" + Counts.LastRefusal + "\n";
    C.ReturnText(platform::Utf8ToText(Text));
  });
  Object->Add(L"Clear", [](const Call&) { Log().Clear(); });
  Object->Add(L"Commands", [Cad](const Call& C) {
    C.ReturnText(Joined(Cad->NanoCAD ? Cad->NanoCAD->Commands : Cad->BricsCAD->Commands));
  });
  Object->Add(L"Prompts", [Cad](const Call& C) {
    C.ReturnText(Joined(Cad->BricsCAD ? Cad->BricsCAD->Prompts : std::vector<std::u16string>{}));
  });
  Object->Add(L"Grid", [Cad](const Call& C) {
    const auto& Blocks = Cad->Content().Blocks;
    const auto Block = Blocks.find(C.Text(0));
    std::u16string Text;
    if (Block != Blocks.end())
      for (const auto& Row : cad::sim::Rasterize(Block->second)) {
        for (const bool Dark : Row) Text += Dark ? u'#' : u'.';
        Text += u'\n';
      }
    C.ReturnText(Text);
  });
  Object->Add(L"Entities", [Cad](const Call& C) {
    const auto& Blocks = Cad->Content().Blocks;
    const auto Block = Blocks.find(C.Text(0));
    std::u16string Text;
    if (Block != Blocks.end())
      for (const cad::sim::Solid* S : Block->second.Live()) {
        if (S->Reference)
          Text += u"INSERT|" + S->Reference->Name + u"|" + PointText(S->Reference->InsertionPoint) + u"|" +
                  Number(S->Reference->XScale) + u"," + Number(S->Reference->YScale) + u"," +
                  Number(S->Reference->ZScale) + u"|" + Number(S->Reference->Rotation);
        else if (S->Text)
          Text += u"TEXT|" + *S->Text + u"|" + PointText(S->Corners[0]) + u"|" + Number(S->TextHeight) + u"|" +
                  S->TextStyle;
        else
          Text += u"OTHER";
        Text += u"\n";
      }
    C.ReturnText(Text);
  });
  Object->Add(L"TextStyles", [Cad](const Call& C) {
    std::u16string Text;
    for (const auto& [Name, Font] : Cad->Content().TextStyles) Text += Name + u"|" + Font + u"\n";
    C.ReturnText(Text);
  });
  Object->Add(L"Texts", [](const Call& C) {
    std::u16string Text;
    for (const auto& Placed : PlacedTexts) {
      Text += Placed->Text + u"|" + Number(Placed->Alignment) + u"|";
      if (Placed->Alignment == TextPlacement::Left) Text += PointText(Placed->Insertion);
      else if (Placed->AlignmentPoint) Text += PointText(*Placed->AlignmentPoint);
      else Text += u"no alignment point";
      Text += u"\n";
    }
    C.ReturnText(Text);
  });
  Object->Add(L"References", [Cad](const Call& C) {
    std::u16string Text;
    for (const cad::sim::BlockReference& R : Cad->Content().ModelSpace)
      Text += R.Name + u"|" + PointText(R.InsertionPoint) + u"|" + Number(R.XScale) + u"," + Number(R.YScale) + u"," +
              Number(R.ZScale) + u"|" + Number(R.Rotation) + u"\n";
    C.ReturnText(Text);
  });
  Object->Add(L"XData", [Cad](const Call& C) {
    const auto& Blocks = Cad->Content().Blocks;
    const auto Block = Blocks.find(C.Text(0));
    std::string Text;
    if (Block != Blocks.end() && !Block->second.Live().empty())
      for (const cad::XDataGroup& G : Block->second.Live().front()->XData)
        Text += std::to_string(G.Code) + "\t" + G.Value + "\n";
    C.ReturnText(platform::Utf8ToText(Text));
  });
  // The user's next pick: the reference of model space at that index, -1 another object, -2 a cancel.
  Object->Add(L"Pick", [Cad](const Call& C) {
    const int Index = int(C.Number(0));
    using cad::sim::UserPick;
    Cad->Content().Picks.push_back(Index >= 0    ? UserPick{UserPick::Reference, std::size_t(Index)}
                                   : Index == -1 ? UserPick{UserPick::OtherObject}
                                   : Index == -2 ? UserPick{UserPick::Cancel}
                                                 : UserPick{UserPick::CadClosed});
  });
  Object->Add(L"PickPrompts", [Cad](const Call& C) { C.ReturnText(Joined(Cad->Content().PickPrompts)); });
  Object->Add(L"Undo", [Cad](const Call& C) { C.ReturnInteger(Cad->Content().Undo() ? 1 : 0); });
  Object->Add(L"LoadErrors", [Cad](const Call& C) {
    C.ReturnInteger(Cad->NanoCAD ? static_cast<std::int64_t>(Cad->NanoCAD->LoadErrors.size()) : 0);
  });
  Object->Add(L"Quit", [](const Call&) { PostThreadMessageW(ServerThread, WM_QUIT, 0, 0); });
  // Rejects the next N automation calls; Rejected tells how many were.
  Object->Add(L"RejectNextCalls", [](const Call& C) { Busy.ToReject = int(C.Number(0)); });
  Object->Add(L"Rejected", [](const Call& C) { C.ReturnInteger(Busy.Rejected); });
  return Object;
}

// The CAD's main window on the desktop.
class MainWindow {
public:
  explicit MainWindow(const wchar_t* Title) {
    WNDCLASSW Class{};
    Class.lpfnWndProc = DefWindowProcW;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.lpszClassName = L"OrvaneServedCad";
    RegisterClassW(&Class);
    FWindow = CreateWindowW(L"OrvaneServedCad", Title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~MainWindow() {
    if (FWindow) DestroyWindow(FWindow);
  }
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  HWND Handle() const { return FWindow; }

private:
  HWND FWindow;
};

int Serve(const std::string& Kind, const std::string& ReadyEvent, WORD TrueColorFlags) {
  // The simulated programs keep their own window here; the real one stands for them.
  static cad::sim::SimDesktop Hidden;
  const bool NanoCAD = Kind == "nanocad";
  if (!NanoCAD && Kind != "bricscad") return 2;
  MainWindow Window(NanoCAD ? L"nanoCAD 5" : L"BricsCAD");
  if (!Window.Handle()) return 3;
  auto Cad = std::make_shared<Served>();
  DispatchObject* Application;
  if (NanoCAD) {
    Cad->NanoCAD = std::make_shared<cad::sim::SimNanoCAD>(Hidden);
    Application = ServeNanoCAD(Cad->NanoCAD, Window.Handle());
  } else {
    Cad->BricsCAD = std::make_shared<cad::sim::SimBricsCAD>(Hidden);
    Application = ServeBricsCAD(Cad->BricsCAD, Window.Handle(), TrueColorFlags,
                                [Cad](const std::u16string& Name) { return Cad->Content().Blocks.count(Name) > 0; });
  }
  DWORD ClassCookie = 0, ActiveCookie = 0, ProbeCookie = 0;
  ClassFactory* Factory = nullptr;
  HRESULT Result;
  if (NanoCAD) {
    Factory = new ClassFactory(Application);
    Result = CoRegisterClassObject(ClassId(NanoCADClass), Factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &ClassCookie);
  } else {
    Result = RegisterActiveObject(Application, ClassId(BricsCADClass), ACTIVEOBJECT_STRONG, &ActiveCookie);
  }
  Application->Release();
  // Started by COM, with no test waiting for it, the server has no probe and ends by itself, so
  // that it never keeps the Wine server alive.
  const HANDLE Ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, ReadyEvent.c_str());
  if (Ready && SUCCEEDED(Result)) {
    DispatchObject* Probe = ServeProbe(Cad);
    Result = RegisterActiveObject(Probe, ClassId(ProbeClass), ACTIVEOBJECT_STRONG, &ProbeCookie);
    Probe->Release();
  }
  if (SUCCEEDED(Result)) {
    const UINT_PTR Lifetime = Ready ? 0 : SetTimer(nullptr, 0, UnattendedLifetime, nullptr);
    if (Ready) SetEvent(Ready);
    MSG Message;
    while (GetMessageW(&Message, nullptr, 0, 0) > 0 &&
           !(Lifetime != 0 && Message.message == WM_TIMER && Message.hwnd == nullptr && Message.wParam == Lifetime)) {
      TranslateMessage(&Message);
      DispatchMessageW(&Message);
    }
  }
  if (Ready) CloseHandle(Ready);
  if (ProbeCookie) RevokeActiveObject(ProbeCookie, nullptr);
  if (ActiveCookie) RevokeActiveObject(ActiveCookie, nullptr);
  if (ClassCookie) CoRevokeClassObject(ClassCookie);
  if (Factory) Factory->Release();
  return SUCCEEDED(Result) ? 0 : 4;
}

}  // namespace

int RunCadServer(const std::vector<std::string>& Arguments) {
  if (Arguments.size() < 3 || Arguments[0] != ServeFlag) return 2;
  WORD TrueColorFlags = DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
  for (std::size_t I = 3; I < Arguments.size(); ++I) {
    const std::string& Option = Arguments[I];
    if (Option.rfind("--refuse=", 0) == 0) Log().Refused.insert(Option.substr(9));
    if (Option == "--deferred-errors") Log().DeferErrorText = true;
    if (Option == "--truecolor-putref-only") TrueColorFlags = DISPATCH_PROPERTYPUTREF;
  }
  ServerThread = GetCurrentThreadId();
  // A single-threaded apartment, as a CAD's user-interface thread: calls arrive as messages.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 3;
  IMessageFilter* Previous = nullptr;
  CoRegisterMessageFilter(&Busy, &Previous);
  const int Code = Serve(Arguments[1], Arguments[2], TrueColorFlags);
  CoUninitialize();
  return Code;
}

}  // namespace orvane::testing::com
