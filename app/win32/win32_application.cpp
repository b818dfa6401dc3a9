#include "win32_application.h"

#include <windows.h>
#include <commctrl.h>

namespace orvane {

void Win32Application::Initialize() {
  INITCOMMONCONTROLSEX Controls{};
  Controls.dwSize = sizeof Controls;
  Controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
  InitCommonControlsEx(&Controls);
  // The manifest declares per-monitor awareness v2; this covers a start without it.
  using SetContextFunction = BOOL(WINAPI*)(HANDLE);
  const auto SetContext = reinterpret_cast<SetContextFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  if (SetContext) SetContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));  // PER_MONITOR_AWARE_V2
}

bool Win32Application::SystemUsesDarkMode() {
  DWORD Light = 1, Size = sizeof Light;
  const LSTATUS Status = RegGetValueW(HKEY_CURRENT_USER,
                                      L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &Light, &Size);
  return Status == ERROR_SUCCESS && Light == 0;
}

bool Win32Application::ApplyStyle(const std::u16string& Name, std::u16string& Error) {
  if (Name != VisualStyleName) {
    Error = u"Style '" + Name + u"' not found";
    return false;
  }
  // Dark where the system offers a dark mode, else the default look.
  FDark = SystemUsesDarkMode();
  return true;
}

FormView& Win32Application::CreateMainForm() {
  FMainForm = std::make_unique<Win32FormView>();
  FMainForm->UseDarkColours(FDark);
  return *FMainForm;
}

void Win32Application::Run() {
  FMainForm->ShowCentred();
  MSG Message;
  while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(FMainForm->Window(), &Message)) {
      TranslateMessage(&Message);
      DispatchMessageW(&Message);
    }
  }
}

void Win32Application::ShowError(const std::u16string& Message) {
  MessageBoxW(FMainForm && IsWindow(FMainForm->Window()) ? FMainForm->Window() : nullptr,
              reinterpret_cast<const wchar_t*>(Message.c_str()), L"Orvane", MB_OK | MB_ICONERROR);
}

}  // namespace orvane
