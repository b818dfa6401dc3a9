#include "com_dispatch.h"

#include <algorithm>

#include "message_filter.h"
#include "platform/text_encoding.h"
#include "platform/win32/system_error_text.h"

namespace orvane::cad::win32 {

namespace {

std::u16string ErrorText(HRESULT Result, const char* Where) {
  std::u16string Text = platform::win32::SystemErrorText(static_cast<unsigned long>(Result));
  if (Text.empty()) {
    char Code[32];
    wsprintfA(Code, "0x%08lX", static_cast<unsigned long>(Result));
    Text = platform::Utf8ToText(std::string(Where) + " failed: " + Code);
  }
  return Text;
}

}  // namespace

void RaiseAutomationError(HRESULT Result, const char* Where) {
  throw EAutomationError(platform::TextToUtf8(ErrorText(Result, Where)));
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

std::u16string Variant::AsText() const {
  VARIANT Converted;
  VariantInit(&Converted);
  const HRESULT Result = VariantChangeType(&Converted, const_cast<VARIANT*>(&FValue), 0, VT_BSTR);
  if (FAILED(Result)) RaiseAutomationError(Result, "VariantChangeType");
  std::u16string Text(reinterpret_cast<const char16_t*>(Converted.bstrVal), SysStringLen(Converted.bstrVal));
  VariantClear(&Converted);
  return Text;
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

MemberTable::Member& MemberTable::Find(IDispatch* Object, const wchar_t* Name) {
  const auto Known = FMembers.find(Name);
  if (Known != FMembers.end()) return Known->second;
  DISPID Id = DISPID_UNKNOWN;
  LPOLESTR Names[] = {const_cast<LPOLESTR>(Name)};
  const HRESULT Result =
      RetryWhileBusy([&] { return Object->GetIDsOfNames(IID_NULL, Names, 1, LOCALE_USER_DEFAULT, &Id); });
  if (FAILED(Result)) RaiseAutomationError(Result, "GetIDsOfNames");
  Member& Found = FMembers[Name];
  Found.Id = Id;
  return Found;
}

Dispatch::Dispatch(IDispatch* Object, std::shared_ptr<MemberTable> Members)
    : FObject(Object), FMembers(Members ? std::move(Members) : std::make_shared<MemberTable>()) {}

Dispatch::Dispatch(const Dispatch& Other) : FObject(Other.FObject), FMembers(Other.FMembers) {
  if (FObject) FObject->AddRef();
}

Dispatch& Dispatch::operator=(const Dispatch& Other) {
  if (this != &Other) {
    Reset();
    FObject = Other.FObject;
    FMembers = Other.FMembers;
    if (FObject) FObject->AddRef();
  }
  return *this;
}

void Dispatch::Reset() {
  if (FObject) FObject->Release();
  FObject = nullptr;
}

namespace {

// True for an object of another apartment or process, reached through a proxy: only proxies
// offer IClientSecurity, and they answer for it without a call to the server.
bool IsProxy(IDispatch* Object) {
  IClientSecurity* Security = nullptr;
  if (FAILED(Object->QueryInterface(IID_IClientSecurity, reinterpret_cast<void**>(&Security)))) return false;
  Security->Release();
  return true;
}

// The server's description of a failed call, kept until the call's outcome is known.
class ExceptionInfo {
public:
  ExceptionInfo() = default;
  ~ExceptionInfo() {
    SysFreeString(Info.bstrSource);
    SysFreeString(Info.bstrDescription);
    SysFreeString(Info.bstrHelpFile);
  }
  ExceptionInfo(const ExceptionInfo&) = delete;
  ExceptionInfo& operator=(const ExceptionInfo&) = delete;

  // The server's text. A server may leave the fields to a function of its own, to be called
  // only when the caller wants them; without that call the text is lost. Across processes the
  // marshaling calls it in the server's process: a pointer that still arrives here points into
  // another address space and is never called.
  std::u16string Description(IDispatch* Server) {
    if (Info.pfnDeferredFillIn != nullptr && !IsProxy(Server)) {
      const auto FillIn = Info.pfnDeferredFillIn;
      Info.pfnDeferredFillIn = nullptr;
      FillIn(&Info);
    }
    if (Info.bstrDescription == nullptr) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(Info.bstrDescription), SysStringLen(Info.bstrDescription));
  }

  EXCEPINFO Info{};
};

}  // namespace

HRESULT Dispatch::TryInvoke(DISPID Id, WORD Flags, std::vector<Variant>& Arguments,
                            const std::vector<bool>& ByReference, Variant* Answer, std::u16string& ServerText) {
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
  ExceptionInfo Exception;
  UINT BadArgument = 0;
  HRESULT Result = RetryWhileBusy([&] {
    return FObject->Invoke(Id, IID_NULL, LOCALE_USER_DEFAULT, Flags, &Parameters, Answer ? Answer->Get() : nullptr,
                           &Exception.Info, &BadArgument);
  });
  if (Result == DISP_E_EXCEPTION) {
    ServerText = Exception.Description(FObject);
    // Without a text the server's own code says more than "exception occurred".
    if (ServerText.empty())
      ServerText = ErrorText(FAILED(Exception.Info.scode) ? Exception.Info.scode : Result, "IDispatch::Invoke");
  }
  return Result;
}

namespace {

// ServerText is the text of the member's own exception, empty for a call that failed otherwise.
[[noreturn]] void RaiseInvokeError(HRESULT Result, const std::u16string& ServerText) {
  if (Result == DISP_E_EXCEPTION) throw EMemberRaised(platform::TextToUtf8(ServerText));
  RaiseAutomationError(Result, "IDispatch::Invoke");
}

}  // namespace

Variant Dispatch::Invoke(const wchar_t* Name, WORD Flags, std::vector<Variant>& Arguments,
                         const std::vector<bool>& ByReference) {
  if (!FObject) RaiseAutomationError(E_POINTER, "IDispatch");
  const DISPID Id = FMembers->Find(FObject, Name).Id;
  Variant Answer;
  std::u16string ServerText;
  const HRESULT Result = TryInvoke(Id, Flags, Arguments, ByReference, &Answer, ServerText);
  if (FAILED(Result)) RaiseInvokeError(Result, ServerText);
  return Answer;
}

Variant Dispatch::Get(const wchar_t* Name) {
  std::vector<Variant> None;
  return Invoke(Name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, None, {});
}

void Dispatch::Put(const wchar_t* Name, const Variant& Value) {
  if (!FObject) RaiseAutomationError(E_POINTER, "IDispatch");
  MemberTable::Member& Member = FMembers->Find(FObject, Name);
  std::vector<Variant> Arguments{Value};
  const bool Object = Value.Get()->vt == VT_DISPATCH;
  std::u16string ServerText;
  HRESULT Result = TryInvoke(Member.Id, Member.PutsByReference && Object ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT,
                             Arguments, {}, nullptr, ServerText);
  // A member that takes an object only as a reference has no plain write: the server answers
  // that the member is not found for it, and nothing was done.
  if (Result == DISP_E_MEMBERNOTFOUND && Object && !Member.PutsByReference) {
    Result = TryInvoke(Member.Id, DISPATCH_PROPERTYPUTREF, Arguments, {}, nullptr, ServerText);
    if (SUCCEEDED(Result)) Member.PutsByReference = true;
  }
  if (FAILED(Result)) RaiseInvokeError(Result, ServerText);
}

Variant Dispatch::Call(const wchar_t* Name, std::vector<Variant> Arguments, const std::vector<bool>& ByReference) {
  return Invoke(Name, DISPATCH_METHOD, Arguments, ByReference);
}

Variant Dispatch::CallWithResults(const wchar_t* Name, std::vector<Variant>& Arguments,
                                  const std::vector<bool>& ByReference) {
  return Invoke(Name, DISPATCH_METHOD, Arguments, ByReference);
}

}  // namespace orvane::cad::win32
