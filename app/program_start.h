#pragma once
// The program start as every frontend runs it: initialise the toolkit, apply the dark style,
// create the window, run the event loop, save at the end.

#include <filesystem>
#include <functional>
#include <string>

#include "form_view.h"

namespace orvane {

class ApplicationView {
public:
  virtual ~ApplicationView() = default;
  virtual void Initialize() = 0;
  // The main window owns the taskbar button.
  virtual void SetMainFormOnTaskBar() = 0;
  // Applies the named visual style; false with the toolkit's message when it cannot.
  virtual bool ApplyStyle(const std::u16string& Name, std::u16string& Error) = 0;
  // The main window with its controls built from the control table.
  virtual FormView& CreateMainForm() = 0;
  // Shows the window and runs the event loop until it is closed or the system asks the program
  // to stop.
  virtual void Run() = 0;
  // Save runs when the desktop session ends while the window is open, where the program may
  // be ended before Run returns. A toolkit without such a notice ignores it.
  virtual void SetSessionEndHandler(std::function<void()> Save) { (void)Save; }
  // True once the system asked the program to stop (a signal, the end of the session): nobody
  // is left to answer an error box.
  virtual bool StoppedBySystem() const { return false; }
  // The toolkit's standard error box.
  virtual void ShowError(const std::u16string& Message) = 0;
};

constexpr const char16_t* VisualStyleName = u"Windows10 Dark";

// Runs the program; the settings, memo text and block files go beside ExecutablePath (the
// executable's own path, or its name in the user's settings folder). An error of the save at
// the end goes to the error box, or to standard error when the system ends the program.
void RunProgram(ApplicationView& Application, const std::filesystem::path& ExecutablePath);

}  // namespace orvane
