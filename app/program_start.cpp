#include "program_start.h"

#include <exception>

#include "form77.h"
#include "platform/text_encoding.h"

namespace orvane {

namespace {

// Runs a step; an error that leaves it goes to the standard error box and the program goes on.
template <typename Step>
void Guarded(ApplicationView& Application, Step&& Run) {
  try {
    Run();
  } catch (const std::exception& Error) {
    Application.ShowError(platform::Utf8ToText(Error.what()));
  } catch (...) {
    Application.ShowError(u"不明なエラーです。");
  }
}

}  // namespace

void RunProgram(ApplicationView& Application, const std::filesystem::path& ExecutablePath) {
  Application.Initialize();
  Application.SetMainFormOnTaskBar();
  std::u16string StyleError;
  if (!Application.ApplyStyle(VisualStyleName, StyleError)) Application.ShowError(StyleError);

  TForm77 Form(Application.CreateMainForm(), ExecutablePath);
  Guarded(Application, [&] { Form.FormCreate(); });
  // The end of the session saves, and the end of the loop then does not save again.
  bool Saved = false;
  const auto SaveOnce = [&] {
    if (Saved) return;
    Saved = true;
    Guarded(Application, [&] { Form.FormDestroy(); });
  };
  Application.SetSessionEndHandler(SaveOnce);
  Application.Run();
  Application.SetSessionEndHandler(nullptr);
  SaveOnce();
}

}  // namespace orvane
