#pragma once
// A CAD that is busy (loading a file, regenerating, showing a dialog box) rejects the automation
// calls it receives. They are tried again for a bounded time instead of ending the insertion:
// the COM message filter registered on the automation thread retries the calls a CAD asks to
// have retried later, and the dispatch layer tries a rejected call again where the system hands
// the rejection back without consulting the filter (Wine does).

#include <windows.h>
#include <objbase.h>

namespace orvane::cad::win32 {

// How long a call the CAD rejects as busy is tried again, and the pause between tries.
constexpr DWORD BusyRetryLimit = 30000;   // ms
constexpr DWORD BusyRetryInterval = 100;  // ms

// True for the answers of a CAD too busy to take a call now.
inline bool IsBusyAnswer(HRESULT Result) { return Result == RPC_E_CALL_REJECTED || Result == RPC_E_SERVERCALL_RETRYLATER; }

// Runs Call (which returns an HRESULT) and, while the answer is a busy one, again after each
// interval up to the limit; the last answer.
template <typename CallOnce>
HRESULT RetryWhileBusy(CallOnce Call) {
  HRESULT Result = Call();
  for (DWORD Waited = 0; IsBusyAnswer(Result) && Waited < BusyRetryLimit; Waited += BusyRetryInterval) {
    Sleep(BusyRetryInterval);
    Result = Call();
  }
  return Result;
}

// The message filter: incoming calls are taken, a call the callee asks to retry later is retried
// after the interval until the limit has passed, then cancelled.
class RetryingMessageFilter : public IMessageFilter {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override;
  // The one filter lives as long as the program: its count is not kept.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD CallType, HTASK Caller, DWORD TickCount,
                                             LPINTERFACEINFO Interface) override;
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK Callee, DWORD TickCount, DWORD RejectType) override;
  DWORD STDMETHODCALLTYPE MessagePending(HTASK Callee, DWORD TickCount, DWORD PendingType) override;
};

// Registers the retrying filter on the calling thread (which must be in a single-threaded
// apartment) for the object's lifetime; the filter before it comes back afterwards.
class ScopedMessageFilter {
public:
  ScopedMessageFilter();
  ~ScopedMessageFilter();
  ScopedMessageFilter(const ScopedMessageFilter&) = delete;
  ScopedMessageFilter& operator=(const ScopedMessageFilter&) = delete;
  bool Registered() const { return FRegistered; }

private:
  bool FRegistered = false;
  IMessageFilter* FPrevious = nullptr;
};

}  // namespace orvane::cad::win32
