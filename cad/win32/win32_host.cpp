#include "win32_host.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include "cad/cad_connection.h"
#include "cad/no_cad.h"
#include "com_dispatch.h"
#include "message_filter.h"
#include "platform/win32/wide_text.h"
#include "win32_bricscad.h"
#include "win32_desktop.h"
#include "win32_nanocad.h"

namespace orvane::cad::win32 {

namespace {

using platform::Wide;

CLSID ParseClassId(const std::u16string& Text) {
  CLSID Id{};
  const HRESULT Result = CLSIDFromString(const_cast<LPOLESTR>(Wide(Text)), &Id);
  if (FAILED(Result)) RaiseAutomationError(Result, "CLSIDFromString");
  return Id;
}

}  // namespace

Win32AutomationHost::Win32AutomationHost() {
  FInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  FFilter = std::make_unique<ScopedMessageFilter>();
}

Win32AutomationHost::~Win32AutomationHost() {
  FFilter.reset();
  if (FInitialized) CoUninitialize();
}

std::shared_ptr<NanoCADApplication> Win32AutomationHost::CreateNanoCADApplication() {
  const CLSID Class = ParseClassId(NanoCADClassId);
  const IID Interface = ParseClassId(NanoCADInterfaceId);
  IUnknown* Instance = nullptr;
  HRESULT Result = CoCreateInstance(Class, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                    reinterpret_cast<void**>(&Instance));
  if (FAILED(Result)) RaiseAutomationError(Result, "CoCreateInstance");
  IDispatch* Application = nullptr;
  // InanoCADApplication is a dual interface: its pointer is an IDispatch.
  Result = Instance->QueryInterface(Interface, reinterpret_cast<void**>(&Application));
  Instance->Release();
  if (FAILED(Result)) RaiseAutomationError(Result, "QueryInterface");
  return ComNanoCAD(Application);
}

std::u16string Win32AutomationHost::ClassIdFromProgID(const std::u16string& ProgID) {
  CLSID Class{};
  const HRESULT Result = CLSIDFromProgID(Wide(ProgID), &Class);
  if (FAILED(Result)) RaiseAutomationError(Result, "CLSIDFromProgID");
  wchar_t Text[64];
  StringFromGUID2(Class, Text, 64);
  return std::u16string(reinterpret_cast<const char16_t*>(Text));
}

std::shared_ptr<BricsCADApplication> Win32AutomationHost::GetActiveObject(const std::u16string& ClassId) {
  const CLSID Class = ParseClassId(ClassId);
  IUnknown* Running = nullptr;
  HRESULT Result = ::GetActiveObject(Class, nullptr, &Running);
  if (FAILED(Result)) RaiseAutomationError(Result, "GetActiveObject");
  IDispatch* Application = nullptr;
  Result = Running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&Application));
  Running->Release();
  if (FAILED(Result)) RaiseAutomationError(Result, "QueryInterface");
  return ComBricsCAD(Application);
}

}  // namespace orvane::cad::win32

namespace orvane::cad {

CadEnvironment& DefaultCadEnvironment() {
  static win32::Win32Desktop Screen;
  static win32::Win32AutomationHost Host;
  static CadEnvironment Environment{Screen, Host};
  return Environment;
}

}  // namespace orvane::cad
