#include "com_dispatch.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace orvane::cad::win32 {

void RaiseAutomationError(HRESULT Result, const char* Where) {
  wchar_t* Buffer = nullptr;
  const DWORD Length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, static_cast<DWORD>(Result), 0, reinterpret_cast<wchar_t*>(&Buffer), 0,
                                      nullptr);
  std::u16string Text;
  if (Length > 0 && Buffer != nullptr) {
    Text.assign(reinterpret_cast<const char16_t*>(Buffer), Length);
    while (!Text.empty() && (Text.back() == u'\r' || Text.back() == u'\n' || Text.back() == u' ')) Text.pop_back();
  }
  if (Buffer != nullptr) LocalFree(Buffer);
  if (Text.empty()) {
    char Code[32];
    wsprintfA(Code, "0x%08lX", static_cast<unsigned long>(Result));
    Text = platform::Utf8ToText(std::string(Where) + " failed: " + Code);
  }
  throw EAutomationError(platform::TextToUtf8(Text));
}

Variant::Variant(const std::u16string& Text) : Variant() {
  FValue.vt = VT_BSTR;
  FValue.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(Text.data()), static_cast<UINT>(Text.size()));
}

Variant::Variant(double Value) : Variant() {
  FValue.vt = VT_R8;
  FValue.dblVal = Value;
}

Variant::Variant(int Value) : Variant() {
  FValue.vt = VT_I4;
  FValue.lVal = Value;
}

Variant::Variant(IDispatch* Object) : Variant() {
  FValue.vt = VT_DISPATCH;
  FValue.pdispVal = Object;
  if (Object) Object->AddRef();
}

Variant::Variant(const Point3& Point) : Variant() {
  SAFEARRAY* Array = SafeArrayCreateVector(VT_R8, 0, 3);
  if (Array == nullptr) RaiseAutomationError(E_OUTOFMEMORY, "SafeArrayCreateVector");
  for (LONG I = 0; I < 3; ++I) {
    double Coordinate = Point[I];
    SafeArrayPutElement(Array, &I, &Coordinate);
  }
  FValue.vt = VT_ARRAY | VT_R8;
  FValue.parray = Array;
}

Variant::Variant(const Variant& Other) : Variant() { VariantCopy(&FValue, const_cast<VARIANT*>(&Other.FValue)); }

Variant& Variant::operator=(const Variant& Other) {
  if (this != &Other) {
    VariantClear(&FValue);
    VariantCopy(&FValue, const_cast<VARIANT*>(&Other.FValue));
  }
  return *this;
}

std::int64_t Variant::AsInteger() const {
  VARIANT Converted;
  VariantInit(&Converted);
  const HRESULT Result = VariantChangeType(&Converted, const_cast<VARIANT*>(&FValue), 0, VT_I8);
  if (FAILED(Result)) RaiseAutomationError(Result, "VariantChangeType");
  return Converted.llVal;
}

IDispatch* Variant::AsObject() const {
  if (FValue.vt == VT_DISPATCH && FValue.pdispVal != nullptr) {
    FValue.pdispVal->AddRef();
    return FValue.pdispVal;
  }
  if (FValue.vt == VT_UNKNOWN && FValue.punkVal != nullptr) {
    IDispatch* Object = nullptr;
    const HRESULT Result = FValue.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&Object));
    if (FAILED(Result)) RaiseAutomationError(Result, "QueryInterface");
    return Object;
  }
  RaiseAutomationError(DISP_E_TYPEMISMATCH, "object");
}

Variant Variant::Omitted() {
  Variant Marker;
  Marker.FValue.vt = VT_ERROR;
  Marker.FValue.scode = DISP_E_PARAMNOTFOUND;
  return Marker;
}

Dispatch::Dispatch(const Dispatch& Other) : FObject(Other.FObject) {
  if (FObject) FObject->AddRef();
}

Dispatch& Dispatch::operator=(const Dispatch& Other) {
  if (this != &Other) {
    Reset();
    FObject = Other.FObject;
    if (FObject) FObject->AddRef();
  }
  return *this;
}

void Dispatch::Reset() {
  if (FObject) FObject->Release();
  FObject = nullptr;
}

DISPID Dispatch::Lookup(const wchar_t* Name) {
  if (!FObject) RaiseAutomationError(E_POINTER, "IDispatch");
  DISPID Id = 0;
  LPOLESTR Names[] = {const_cast<LPOLESTR>(Name)};
  const HRESULT Result = FObject->GetIDsOfNames(IID_NULL, Names, 1, LOCALE_USER_DEFAULT, &Id);
  if (FAILED(Result)) RaiseAutomationError(Result, "GetIDsOfNames");
  return Id;
}

Variant Dispatch::Invoke(const wchar_t* Name, WORD Flags, std::vector<Variant>& Arguments,
                         const std::vector<bool>& ByReference) {
  const DISPID Id = Lookup(Name);
  // IDispatch takes the arguments last first.
  std::vector<VARIANT> Passed(Arguments.size());
  for (std::size_t I = 0; I < Arguments.size(); ++I) {
    VARIANT& Slot = Passed[Arguments.size() - 1 - I];
    VariantInit(&Slot);
    if (I < ByReference.size() && ByReference[I]) {
      Slot.vt = VT_BYREF | VT_VARIANT;
      Slot.pvarVal = Arguments[I].Get();
    } else {
      Slot = *Arguments[I].Get();  // a shallow copy; the Variant keeps ownership
    }
  }
  DISPID NamedPut = DISPID_PROPERTYPUT;
  DISPPARAMS Parameters{Passed.data(), nullptr, static_cast<UINT>(Passed.size()), 0};
  if (Flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    Parameters.rgdispidNamedArgs = &NamedPut;
    Parameters.cNamedArgs = 1;
  }
  Variant Answer;
  EXCEPINFO Exception{};
  UINT BadArgument = 0;
  const HRESULT Result = FObject->Invoke(Id, IID_NULL, LOCALE_USER_DEFAULT, Flags, &Parameters,
                                         (Flags & DISPATCH_PROPERTYPUT) ? nullptr : Answer.Get(), &Exception,
                                         &BadArgument);
  if (Exception.bstrSource) SysFreeString(Exception.bstrSource);
  if (Exception.bstrHelpFile) SysFreeString(Exception.bstrHelpFile);
  if (FAILED(Result)) {
    if (Result == DISP_E_EXCEPTION && Exception.bstrDescription) {
      const std::u16string Description(reinterpret_cast<const char16_t*>(Exception.bstrDescription),
                                       SysStringLen(Exception.bstrDescription));
      SysFreeString(Exception.bstrDescription);
      throw EAutomationError(platform::TextToUtf8(Description));
    }
    if (Exception.bstrDescription) SysFreeString(Exception.bstrDescription);
    RaiseAutomationError(Result, "IDispatch::Invoke");
  }
  if (Exception.bstrDescription) SysFreeString(Exception.bstrDescription);
  return Answer;
}

Variant Dispatch::Get(const wchar_t* Name) {
  std::vector<Variant> None;
  return Invoke(Name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, None, {});
}

void Dispatch::Put(const wchar_t* Name, const Variant& Value) {
  std::vector<Variant> Arguments{Value};
  // An object goes by reference where the member asks for it.
  try {
    Invoke(Name, DISPATCH_PROPERTYPUT, Arguments, {});
  } catch (const EAutomationError&) {
    if (Value.Get()->vt != VT_DISPATCH) throw;
    Invoke(Name, DISPATCH_PROPERTYPUTREF, Arguments, {});
  }
}

Variant Dispatch::Call(const wchar_t* Name, std::vector<Variant> Arguments, const std::vector<bool>& ByReference) {
  return Invoke(Name, DISPATCH_METHOD, Arguments, ByReference);
}

}  // namespace orvane::cad::win32
