#include "program_start.h"

#include <functional>
#include <iostream>

#include "error_message.h"
#include "main_window.h"
#include "platform/text_encoding.h"

namespace orvane {

namespace {

// Runs a step; an error that leaves it goes to Report and the program goes on.
template <typename Step>
void Guarded(const std::function<void(const std::u16string&)>& Report, Step&& Run) {
  try {
    Run();
  } catch (...) {
    Report(CurrentErrorMessage());
  }
}

void ToStandardError(const std::u16string& Message) {
  std::cerr << "orvane: " << platform::TextToUtf8(Message) << std::endl;
}

}  // namespace

void RunProgram(ApplicationView& Application, const std::filesystem::path& ExecutablePath) {
  Application.Initialize();
  Application.SetMainFormOnTaskBar();
  std::u16string StyleError;
  if (!Application.ApplyStyle(VisualStyleName, StyleError)) Application.ShowError(StyleError);

  const auto ToErrorBox = [&Application](const std::u16string& Message) { Application.ShowError(Message); };
  MainWindow Form(Application.CreateMainForm(), ExecutablePath);
  Guarded(ToErrorBox, [&] { Form.StartUp(); });
  // The end of the session saves, and the end of the loop then does not save again. When the
  // system ends the program an error box would wait for ever: the error goes to standard error.
  bool Saved = false;
  const auto SaveOnce = [&](bool SystemStops) {
    if (Saved) return;
    Saved = true;
    if (SystemStops) Guarded(ToStandardError, [&] { Form.ShutDown(); });
    else Guarded(ToErrorBox, [&] { Form.ShutDown(); });
  };
  Application.SetSessionEndHandler([&] { SaveOnce(true); });
  Application.Run();
  Application.SetSessionEndHandler(nullptr);
  SaveOnce(Application.StoppedBySystem());
}

}  // namespace orvane
