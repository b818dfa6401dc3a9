#include "message_filter.h"

namespace orvane::cad::win32 {

namespace {

RetryingMessageFilter TheFilter;

}  // namespace

HRESULT RetryingMessageFilter::QueryInterface(REFIID Id, void** Object) {
  if (IsEqualIID(Id, IID_IUnknown) || IsEqualIID(Id, IID_IMessageFilter)) {
    *Object = static_cast<IMessageFilter*>(this);
    return S_OK;
  }
  *Object = nullptr;
  return E_NOINTERFACE;
}

DWORD RetryingMessageFilter::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) { return SERVERCALL_ISHANDLED; }

DWORD RetryingMessageFilter::RetryRejectedCall(HTASK, DWORD TickCount, DWORD RejectType) {
  // A value below 100 would retry at once; -1 cancels the call.
  if (RejectType == SERVERCALL_RETRYLATER && TickCount < BusyRetryLimit) return BusyRetryInterval;
  return static_cast<DWORD>(-1);
}

DWORD RetryingMessageFilter::MessagePending(HTASK, DWORD, DWORD) { return PENDINGMSG_WAITDEFPROCESS; }

ScopedMessageFilter::ScopedMessageFilter() {
  FRegistered = SUCCEEDED(CoRegisterMessageFilter(&TheFilter, &FPrevious));
}

ScopedMessageFilter::~ScopedMessageFilter() {
  if (!FRegistered) return;
  IMessageFilter* Ours = nullptr;
  CoRegisterMessageFilter(FPrevious, &Ours);
  if (FPrevious) FPrevious->Release();
}

}  // namespace orvane::cad::win32
