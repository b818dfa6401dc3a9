#pragma once
// Late-bound calls into automation objects: members looked up by name with GetIDsOfNames and
// called through IDispatch::Invoke, references counted, failures raised as EAutomationError
// with the system's text.

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

#include "cad/automation.h"

namespace orvane::cad::win32 {

// The system's text for a failed call.
[[noreturn]] void RaiseAutomationError(HRESULT Result, const char* Where);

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
  // The object it holds, with a reference of its own; raises when it holds none.
  IDispatch* AsObject() const;

  // The automation marker for an omitted optional parameter.
  static Variant Omitted();

private:
  VARIANT FValue;
};

// A counted reference to an automation object.
class Dispatch {
public:
  Dispatch() = default;
  explicit Dispatch(IDispatch* Object) : FObject(Object) {}  // takes over the reference
  ~Dispatch() { Reset(); }
  Dispatch(const Dispatch& Other);
  Dispatch& operator=(const Dispatch& Other);

  explicit operator bool() const { return FObject != nullptr; }
  IDispatch* Raw() const { return FObject; }

  Variant Get(const wchar_t* Name);
  void Put(const wchar_t* Name, const Variant& Value);
  // Arguments in the member's order; a Variant passed as ByReference goes by reference.
  Variant Call(const wchar_t* Name, std::vector<Variant> Arguments, const std::vector<bool>& ByReference = {});
  Dispatch GetObject(const wchar_t* Name) { return Dispatch(Get(Name).AsObject()); }

private:
  DISPID Lookup(const wchar_t* Name);
  Variant Invoke(const wchar_t* Name, WORD Flags, std::vector<Variant>& Arguments, const std::vector<bool>& ByReference);
  void Reset();

  IDispatch* FObject = nullptr;
};

}  // namespace orvane::cad::win32
