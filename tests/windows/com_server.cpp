#include "com_server.h"

#include <cwctype>

#include "platform/text_encoding.h"

namespace orvane::testing::com {

namespace {

bool SameName(const std::wstring& A, const wchar_t* B) {
  std::size_t I = 0;
  for (; I < A.size() && B[I] != 0; ++I)
    if (std::towlower(A[I]) != std::towlower(B[I])) return false;
  return I == A.size() && B[I] == 0;
}

}  // namespace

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

DispatchObject* Call::Object(std::size_t Index) const {
  const VARIANT* Value = Arguments.at(Index);
  if (Value->vt != VT_DISPATCH || Value->pdispVal == nullptr) throw cad::EAutomationError("object expected");
  return static_cast<DispatchObject*>(Value->pdispVal);
}

void Call::ReturnInteger(std::int64_t Value) const {
  if (!Result) return;
  Result->vt = VT_I8;
  Result->llVal = Value;
}

void Call::ReturnObject(DispatchObject* Object) const {
  if (!Result) {
    Object->Release();
    return;
  }
  Result->vt = VT_DISPATCH;
  Result->pdispVal = Object;
}

void DispatchObject::Add(const wchar_t* Name, Member Get) {
  for (Entry& E : FMembers)
    if (SameName(E.Name, Name)) {
      E.Get = std::move(Get);
      return;
    }
  FMembers.push_back({Name, std::move(Get), {}});
}

void DispatchObject::AddPut(const wchar_t* Name, Member Put) {
  for (Entry& E : FMembers)
    if (SameName(E.Name, Name)) {
      E.Put = std::move(Put);
      return;
    }
  FMembers.push_back({Name, {}, std::move(Put)});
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
      if (SameName(FMembers[M].Name, Names[I])) Ids[I] = static_cast<DISPID>(M + 1);
    if (Ids[I] == DISPID_UNKNOWN) Result = DISP_E_UNKNOWNNAME;
  }
  return Result;
}

HRESULT DispatchObject::Invoke(DISPID Id, REFIID, LCID, WORD Flags, DISPPARAMS* Parameters, VARIANT* Result,
                               EXCEPINFO* Exception, UINT*) {
  if (Id < 1 || Id > static_cast<DISPID>(FMembers.size())) return DISP_E_MEMBERNOTFOUND;
  const Entry& E = FMembers[Id - 1];
  const bool Writing = Flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  const Member& Handler = Writing ? E.Put : E.Get;
  if (!Handler) return DISP_E_MEMBERNOTFOUND;
  Call C{{}, Writing ? nullptr : Result};
  if (C.Result) VariantInit(C.Result);
  for (UINT I = Parameters->cArgs; I-- > 0;) {
    VARIANT* Argument = &Parameters->rgvarg[I];
    while (Argument->vt == (VT_BYREF | VT_VARIANT)) Argument = Argument->pvarVal;
    C.Arguments.push_back(Argument);
  }
  try {
    Handler(C);
    return S_OK;
  } catch (const cad::EAutomationError& Error) {
    if (Exception) {
      *Exception = EXCEPINFO{};
      const std::u16string Text = platform::Utf8ToText(Error.what());
      Exception->bstrDescription = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(Text.data()), Text.size());
      Exception->scode = E_FAIL;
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

DispatchObject* ServeBlockReference() { return new DispatchObject(); }

DispatchObject* ServeNanoModelSpace(std::shared_ptr<cad::NanoCADModelSpace> ModelSpace) {
  auto* Object = new DispatchObject();
  Object->Add(L"Count", [ModelSpace](const Call& C) { C.ReturnInteger(ModelSpace->Count()); });
  Object->Add(L"InsertBlock", [ModelSpace](const Call& C) {
    if (C.Arguments.size() != 7 || C.Arguments[6]->vt != VT_ERROR) throw cad::EAutomationError("InsertBlock arguments");
    ModelSpace->InsertBlock(C.Point(0), C.Text(1), C.Number(2), C.Number(3), C.Number(4), C.Number(5));
    C.ReturnObject(ServeBlockReference());
  });
  return Object;
}

DispatchObject* ServeNanoDocument(std::shared_ptr<cad::NanoCADDocument> Document) {
  auto* Object = new DispatchObject();
  Object->Add(L"ModelSpace", [Document](const Call& C) { C.ReturnObject(ServeNanoModelSpace(Document->ModelSpace())); });
  Object->Add(L"SendCommand", [Document](const Call& C) { Document->SendCommand(C.Text(0)); });
  return Object;
}

IID NanoCADInterface() {
  IID Id{};
  CLSIDFromString(const_cast<LPOLESTR>(L"{AFAB189D-226A-4047-B98F-CD75CE56DDE4}"), &Id);
  return Id;
}

}  // namespace

DispatchObject* ServeNanoCAD(std::shared_ptr<cad::NanoCADApplication> Application, HWND MainWindow) {
  auto* Object = new DispatchObject(NanoCADInterface());
  Object->Add(L"WindowState", [Application](const Call& C) { C.ReturnInteger(Application->WindowState()); });
  Object->AddPut(L"WindowState", [Application](const Call& C) { Application->SetWindowState(int(C.Number(0))); });
  Object->Add(L"HWND", [MainWindow](const Call& C) { C.ReturnInteger(reinterpret_cast<INT_PTR>(MainWindow)); });
  Object->Add(L"RunCommand", [Application](const Call& C) { Application->CommandInput(C.Text(0)); });
  Object->Add(L"ActiveDocument",
              [Application](const Call& C) { C.ReturnObject(ServeNanoDocument(Application->ActiveDocument())); });
  return Object;
}

namespace {

DispatchObject* ServeEntity(std::shared_ptr<cad::BricsCADEntity> Entity) {
  auto* Object = new DispatchObject();
  Object->AddPut(L"TrueColor", [Entity](const Call& C) {
    Entity->SetTrueColor(*std::static_pointer_cast<cad::BricsCADColor>(C.Object(0)->Native));
  });
  Object->Add(L"Delete", [Entity](const Call&) { Entity->Delete(); });
  return Object;
}

DispatchObject* ServeBlock(std::shared_ptr<cad::BricsCADBlock> Block) {
  auto* Object = new DispatchObject();
  Object->Add(L"AddSolid", [Block](const Call& C) {
    C.ReturnObject(ServeEntity(Block->AddSolid(C.Point(0), C.Point(1), C.Point(2), C.Point(3))));
  });
  Object->Add(L"Count", [Block](const Call& C) { C.ReturnInteger(Block->Count()); });
  Object->Add(L"Item", [Block](const Call& C) { C.ReturnObject(ServeEntity(Block->Item(int(C.Number(0))))); });
  return Object;
}

DispatchObject* ServeBricsDocument(std::shared_ptr<cad::BricsCADDocument> Document) {
  auto* Object = new DispatchObject();
  Object->Add(L"Utility", [Document](const Call& C) {
    auto Utility = Document->Utility();
    auto* Served = new DispatchObject();
    Served->Add(L"Prompt", [Utility](const Call& P) { Utility->Prompt(P.Text(0)); });
    C.ReturnObject(Served);
  });
  Object->Add(L"ModelSpace", [Document](const Call& C) {
    auto ModelSpace = Document->ModelSpace();
    auto* Served = new DispatchObject();
    Served->Add(L"Count", [ModelSpace](const Call& M) { M.ReturnInteger(ModelSpace->Count()); });
    Served->Add(L"InsertBlock", [ModelSpace](const Call& M) {
      ModelSpace->InsertBlock(M.Point(0), M.Text(1), M.Number(2), M.Number(3), M.Number(4), int(M.Number(5)));
    });
    C.ReturnObject(Served);
  });
  Object->Add(L"Blocks", [Document](const Call& C) {
    auto Blocks = Document->Blocks();
    auto* Served = new DispatchObject();
    Served->Add(L"Add", [Blocks](const Call& B) { B.ReturnObject(ServeBlock(Blocks->Add(B.Point(0), B.Text(1)))); });
    C.ReturnObject(Served);
  });
  Object->Add(L"SendCommand", [Document](const Call& C) { Document->SendCommand(C.Text(0)); });
  return Object;
}

}  // namespace

DispatchObject* ServeBricsCAD(std::shared_ptr<cad::BricsCADApplication> Application, HWND MainWindow) {
  auto* Object = new DispatchObject();
  Object->Add(L"HWND", [MainWindow](const Call& C) { C.ReturnInteger(reinterpret_cast<INT_PTR>(MainWindow)); });
  Object->Add(L"ActiveDocument",
              [Application](const Call& C) { C.ReturnObject(ServeBricsDocument(Application->ActiveDocument())); });
  Object->Add(L"GetInterfaceObject", [Application](const Call& C) {
    auto Color = Application->GetInterfaceObject(C.Text(0));
    auto* Served = new DispatchObject();
    Served->Native = Color;
    Served->Add(L"SetRGB", [Color](const Call& S) { Color->SetRGB(int(S.Number(0)), int(S.Number(1)), int(S.Number(2))); });
    C.ReturnObject(Served);
  });
  return Object;
}

}  // namespace orvane::testing::com
