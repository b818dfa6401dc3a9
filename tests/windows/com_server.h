#pragma once
// Automation objects for the Windows tests: IDispatch objects whose members, looked up by name,
// call into the simulated CAD objects. The test program also runs as a local server of its own
// (started with --serve-cad), as a real CAD is: the program under test reaches the objects in
// that other process through the real COM calls it makes on users' machines (CoCreateInstance,
// GetActiveObject, GetIDsOfNames, Invoke), every argument marshaled across the process boundary.
// The server counts the calls it receives, per interface and member, and a probe object that it
// registers beside the CAD lets the test read those counts and the simulated drawing.

#include <windows.h>
#include <oleauto.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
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
  // A SAFEARRAY of doubles, as a polyline's vertices.
  std::vector<double> Numbers(std::size_t Index) const;
  bool Boolean(std::size_t Index) const;
  // A SAFEARRAY of our objects, as a hatch's loop.
  std::vector<DispatchObject*> Objects(std::size_t Index) const;
  // The object passed, when it is one of ours.
  DispatchObject* Object(std::size_t Index) const;
  // SetXData's two arrays as the CAD takes them: the codes as shorts, each value a VARIANT of
  // its code's type (a double for 1040 to 1042, a short for 1070, a long for 1071, else text).
  std::vector<cad::XDataGroup> XData(std::size_t Types, std::size_t Values) const;
  // GetXData's answer, written into the two arguments passed by reference.
  void ReturnXData(std::size_t Types, std::size_t Values, const std::vector<cad::XDataGroup>& Groups) const;
  void ReturnInteger(std::int64_t Value) const;
  void ReturnText(const std::u16string& Value) const;
  // Hands out a new reference to the object.
  void ReturnObject(DispatchObject* Object) const;
};

// Thrown by a member to fail its call with Result itself, not with the method's exception
// (DISP_E_EXCEPTION) an EAutomationError gives: a connection lost, a server gone.
struct CallFailure {
  HRESULT Result;
};

// What one process's objects received, keyed "Interface.Member".
struct CallLog {
  struct Counts {
    int Lookups = 0;  // GetIDsOfNames
    int Invokes = 0;
    // How the arguments of the last call came: "&point, text, int, short, bool, omitted, object,
    // doubles, objects, shorts, variants, empty" ("&" for a reference), after "put " or "putref "
    // for a property write.
    std::string Arguments;
    // The calls answered with an error, a name looked up that the interface lacks among them,
    // and the last one's text.
    int Refusals = 0;
    std::string LastRefusal;
  };
  std::map<std::string, Counts> Members;
  // Members that answer every call with an error.
  std::set<std::string> Refused;
  // Errors hand their text out through EXCEPINFO's deferred fill-in instead of at once.
  bool DeferErrorText = false;

  void Clear() { Members.clear(); }
};

// The log of this process.
CallLog& Log();

class DispatchObject : public IDispatch {
public:
  using Member = std::function<void(const Call&)>;

  // Interface names the object in the log; each interface numbers its members from its own
  // base, so an identifier of one interface is unknown to another. Also answers QueryInterface
  // for Extra (a dual interface's own identifier).
  explicit DispatchObject(const char* Interface, IID Extra = IID_NULL);
  virtual ~DispatchObject() = default;

  // A property read or a method.
  void Add(const wchar_t* Name, Member Get);
  // A property write, taken with the given DISPATCH_PROPERTYPUT / DISPATCH_PROPERTYPUTREF flags.
  void AddPut(const wchar_t* Name, Member Put, WORD Flags = DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);

  // What the object stands for, for objects passed back in (a colour object).
  std::shared_ptr<void> Native;
  // Counted in the log; the probe is not.
  bool Counted = true;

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
    WORD PutFlags = 0;
  };
  std::string Key(const Entry& E) const;

  LONG FReferences = 1;
  std::string FInterface;
  DISPID FBase;
  IID FExtra;
  std::vector<Entry> FMembers;
};

// The simulated applications as automation objects. MainWindow is the real window that stands
// for the application on the desktop.
DispatchObject* ServeNanoCAD(std::shared_ptr<cad::NanoCADApplication> Application, HWND MainWindow);
// TrueColorFlags: the writes the SOLIDs' TrueColor takes. HasBlock tells whether the drawing
// holds a block of that name, for Blocks.Item, which fails for any other as the CAD's does.
DispatchObject* ServeBricsCAD(std::shared_ptr<cad::BricsCADApplication> Application, HWND MainWindow,
                              WORD TrueColorFlags, std::function<bool(const std::u16string&)> HasBlock);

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

// The classes the server registers.
constexpr const wchar_t* NanoCADClass = L"{449354E9-CDD8-4A11-BD82-0D4A3C21E7D2}";
constexpr const wchar_t* NanoCADInterface = L"{AFAB189D-226A-4047-B98F-CD75CE56DDE4}";
constexpr const wchar_t* BricsCADClass = L"{1A8E3D7C-5B2F-4C61-9E0A-6D4F2B8C1E37}";
// The probe, in the running object table beside the CAD.
constexpr const wchar_t* ProbeClass = L"{6C0F9B52-3E1A-4D87-A2C5-9B7E41D03F68}";

// The flag that makes the test program a server, and the server's main function:
//   --serve-cad nanocad|bricscad EVENT [--refuse=Interface.Member] [--deferred-errors]
//                                      [--truecolor-putref-only]
// It opens the CAD's window, registers the application object (nanoCAD's class object, or
// BricsCAD's running object) and the probe, sets the named event EVENT, and serves until the
// probe's Quit is called.
constexpr const char* ServeFlag = "--serve-cad";
int RunCadServer(const std::vector<std::string>& Arguments);

CLSID ClassId(const wchar_t* Text);

}  // namespace orvane::testing::com
