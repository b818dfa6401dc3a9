#pragma once
// Late-bound calls into automation objects: members called by name through IDispatch::Invoke,
// each name looked up with GetIDsOfNames once per interface, references counted, failures
// raised as EAutomationError with the server's or the system's text.

#include <windows.h>
#include <oleauto.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/automation.h"

namespace orvane::cad::win32 {

// The system's text for a failed call.
[[noreturn]] void RaiseAutomationError(HRESULT Result, const char* Where);

// The member itself raised an exception (DISP_E_EXCEPTION): the call reached the server and the
// object refused it, as a pick the user cancels is refused; any other failure is the call's.
class EMemberRaised : public EAutomationError {
public:
  using EAutomationError::EAutomationError;
};

// An owned VARIANT.
class Variant {
public:
  Variant() { VariantInit(&FValue); }
  explicit Variant(const std::u16string& Text);
  explicit Variant(double Value);
  explicit Variant(int Value);
  explicit Variant(IDispatch* Object);  // takes a reference of its own
  // A SAFEARRAY of three doubles.
  explicit Variant(const Point3& Point);
  ~Variant() { VariantClear(&FValue); }
  Variant(const Variant& Other);
  Variant& operator=(const Variant& Other);

  VARIANT* Get() { return &FValue; }
  const VARIANT* Get() const { return &FValue; }
  std::int64_t AsInteger() const;
  std::u16string AsText() const;
  // The object it holds, with a reference of its own; raises when it holds none.
  IDispatch* AsObject() const;

  // The automation marker for an omitted optional parameter.
  static Variant Omitted();

private:
  VARIANT FValue;
};

// What is known of one interface's members. Every call to a CAD crosses into its process, so a
// name is looked up once, on the first object of the interface that is called, and every later
// object of the same interface reuses the identifier: one round trip per call. A table belongs to
// one connection: identifiers are not carried over to another server.
class MemberTable {
public:
  struct Member {
    DISPID Id = DISPID_UNKNOWN;
    // The server writes this property only as a reference (DISPATCH_PROPERTYPUTREF).
    bool PutsByReference = false;
  };

  // The member, looked up on Object the first time; raises when the object has no such member.
  Member& Find(IDispatch* Object, const wchar_t* Name);

private:
  std::map<std::wstring, Member> FMembers;
};

// The table of one interface, shared by every object of it reached through one application object.
using SharedMemberTable = std::shared_ptr<MemberTable>;
inline SharedMemberTable NewMemberTable() { return std::make_shared<MemberTable>(); }

// A counted reference to an automation object.
class Dispatch {
public:
  Dispatch() = default;
  // Takes over the reference. Members is the table of the object's interface, shared with every
  // other object of that interface; without one the object learns its members for itself.
  explicit Dispatch(IDispatch* Object, std::shared_ptr<MemberTable> Members = nullptr);
  ~Dispatch() { Reset(); }
  Dispatch(const Dispatch& Other);
  Dispatch& operator=(const Dispatch& Other);

  explicit operator bool() const { return FObject != nullptr; }
  IDispatch* Raw() const { return FObject; }

  Variant Get(const wchar_t* Name);
  // An object is written as a reference only when the server answers that the member has no
  // other write; that answer is remembered for the interface. Any other refusal raises at once.
  void Put(const wchar_t* Name, const Variant& Value);
  // Arguments in the member's order; a Variant passed as ByReference goes by reference.
  Variant Call(const wchar_t* Name, std::vector<Variant> Arguments, const std::vector<bool>& ByReference = {});
  // The same, the arguments passed by reference holding afterwards what the server wrote into
  // them (a method's output parameters).
  Variant CallWithResults(const wchar_t* Name, std::vector<Variant>& Arguments, const std::vector<bool>& ByReference);
  // The object a read returns, of the interface whose table is Members.
  Dispatch GetObject(const wchar_t* Name, std::shared_ptr<MemberTable> Members = nullptr) {
    return Dispatch(Get(Name).AsObject(), std::move(Members));
  }

private:
  HRESULT TryInvoke(DISPID Id, WORD Flags, std::vector<Variant>& Arguments, const std::vector<bool>& ByReference,
                    Variant* Answer, std::u16string& ServerText);
  Variant Invoke(const wchar_t* Name, WORD Flags, std::vector<Variant>& Arguments, const std::vector<bool>& ByReference);
  void Reset();

  IDispatch* FObject = nullptr;
  std::shared_ptr<MemberTable> FMembers;
};

}  // namespace orvane::cad::win32
