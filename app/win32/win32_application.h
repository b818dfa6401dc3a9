#pragma once
// The Win32 application: common controls, the visual style "Windows10 Dark" (the window's own
// dark drawing), the standard error box and the message loop.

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
  void SetSessionEndHandler(std::function<void()> Save) override;
  void ShowError(const std::u16string& Message) override;

  Win32FormView* MainForm() const { return FMainForm.get(); }

private:
  std::unique_ptr<Win32FormView> FMainForm;
};

}  // namespace orvane
