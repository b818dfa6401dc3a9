#pragma once
// The Win32 application: common controls, the dark colours of the system's dark mode as the
// visual style "Windows10 Dark", the standard error box and the message loop.

#include <memory>

#include "app/program_start.h"
#include "win32_form_view.h"

namespace orvane {

class Win32Application : public ApplicationView {
public:
  void Initialize() override;
  void SetMainFormOnTaskBar() override {}
  bool ApplyStyle(const std::u16string& Name, std::u16string& Error) override;
  FormView& CreateMainForm() override;
  void Run() override;
  void ShowError(const std::u16string& Message) override;

  Win32FormView* MainForm() const { return FMainForm.get(); }

  // True when the user chose the dark mode for applications.
  static bool SystemUsesDarkMode();

private:
  std::unique_ptr<Win32FormView> FMainForm;
  bool FDark = false;
};

}  // namespace orvane
