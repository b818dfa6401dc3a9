#pragma once
// Automation objects served from this process for the Windows tests: an IDispatch whose
// members, looked up by name, call into the simulated CAD objects. The program under test
// reaches them through the real COM calls it makes on users' machines (CoCreateInstance,
// GetActiveObject, GetIDsOfNames, Invoke).

#include <windows.h>
#include <oleauto.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/automation.h"

namespace orvane::testing::com {

class DispatchObject;

// The arguments of one call, in the member's order, by-reference ones already followed.
struct Call {
  std::vector<VARIANT*> Arguments;
  VARIANT* Result;

  std::u16string Text(std::size_t Index) const;
  double Number(std::size_t Index) const;
  cad::Point3 Point(std::size_t Index) const;
  // The object passed, when it is one of ours.
  DispatchObject* Object(std::size_t Index) const;
  void ReturnInteger(std::int64_t Value) const;
  // Hands out a new reference to the object.
  void ReturnObject(DispatchObject* Object) const;
};

class DispatchObject : public IDispatch {
public:
  using Member = std::function<void(const Call&)>;

  // Also answers QueryInterface for Extra (a dual interface's own identifier).
  explicit DispatchObject(IID Extra = IID_NULL) : FExtra(Extra) {}
  virtual ~DispatchObject() = default;

  // A property read or a method.
  void Add(const wchar_t* Name, Member Get);
  // A property write.
  void AddPut(const wchar_t* Name, Member Put);

  // What the object stands for, for objects passed back in (a colour object).
  std::shared_ptr<void> Native;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&FReferences); }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* Names, UINT Count, LCID, DISPID* Ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID Id, REFIID, LCID, WORD Flags, DISPPARAMS* Parameters, VARIANT* Result,
                                   EXCEPINFO* Exception, UINT* BadArgument) override;

private:
  struct Entry {
    std::wstring Name;
    Member Get;
    Member Put;
  };
  LONG FReferences = 1;
  IID FExtra;
  std::vector<Entry> FMembers;
};

// The simulated applications as automation objects. MainWindow is the real window that stands
// for the application on the desktop.
DispatchObject* ServeNanoCAD(std::shared_ptr<cad::NanoCADApplication> Application, HWND MainWindow);
DispatchObject* ServeBricsCAD(std::shared_ptr<cad::BricsCADApplication> Application, HWND MainWindow);

// A class object that hands out the one application object, for CoRegisterClassObject.
class ClassFactory : public IClassFactory {
public:
  explicit ClassFactory(DispatchObject* Instance) : FInstance(Instance) { FInstance->AddRef(); }
  virtual ~ClassFactory() { FInstance->Release(); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&FReferences); }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* Outer, REFIID Id, void** Object) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
  LONG FReferences = 1;
  DispatchObject* FInstance;
};

}  // namespace orvane::testing::com
