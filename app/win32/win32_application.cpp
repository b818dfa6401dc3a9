#include "win32_application.h"

#include <windows.h>
#include <commctrl.h>

namespace orvane {

namespace {

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, which older headers lack.
const HANDLE PerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));

}  // namespace

void Win32Application::Initialize() {
  INITCOMMONCONTROLSEX Controls{};
  Controls.dwSize = sizeof Controls;
  Controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
  InitCommonControlsEx(&Controls);
  // The manifest declares per-monitor awareness v2; this covers a start without it.
  using SetContextFunction = BOOL(WINAPI*)(HANDLE);
  const auto SetContext = reinterpret_cast<SetContextFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  if (SetContext) SetContext(PerMonitorAwareV2);
}

bool Win32Application::ApplyStyle(const std::u16string& Name, std::u16string& Error) {
  if (Name != VisualStyleName) {
    Error = u"スタイル '" + Name + u"' が見つかりません。";
    return false;
  }
  // The window draws itself dark, whatever the system's mode.
  return true;
}

FormView& Win32Application::CreateMainForm() {
  FMainForm = std::make_unique<Win32FormView>();
  return *FMainForm;
}

void Win32Application::Run() {
  FMainForm->ShowCentred();
  MSG Message;
  while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
    FMainForm->Dispatch(Message);
  }
}

void Win32Application::SetSessionEndHandler(std::function<void()> Save) {
  if (FMainForm) FMainForm->SetSessionEndHandler(std::move(Save));
}

void Win32Application::ShowError(const std::u16string& Message) {
  MessageBoxW(FMainForm && IsWindow(FMainForm->Window()) ? FMainForm->Window() : nullptr,
              reinterpret_cast<const wchar_t*>(Message.c_str()), L"Orvane", MB_OK | MB_ICONERROR);
}

}  // namespace orvane
