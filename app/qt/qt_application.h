#pragma once
// The Qt application: the visual style "Windows10 Dark" (a dark palette over Fusion), the
// standard error box for errors that no handler catches, and the event loop.

#include <QApplication>
#include <QProxyStyle>

#include <memory>

#include "app/program_start.h"
#include "qt_form_view.h"

namespace orvane {

// Fusion with the dark colours of the Windows 10 dark theme.
class DarkStyle : public QProxyStyle {
public:
  DarkStyle();
  QPalette standardPalette() const override;
  // The memo's frame is drawn as a one-line box's, so that it shows the focus as they do.
  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget = nullptr) const override;
};

// Shows an error that leaves an event handler in the standard error box and goes on.
class OrvaneApplication : public QApplication {
public:
  OrvaneApplication(int& Argc, char** Argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};

class StopSignals;

class QtApplication : public ApplicationView {
public:
  QtApplication(int& Argc, char** Argv);
  ~QtApplication() override;

  void Initialize() override;
  void SetMainFormOnTaskBar() override {}
  bool ApplyStyle(const std::u16string& Name, std::u16string& Error) override;
  FormView& CreateMainForm() override;
  // Also returns on SIGTERM, SIGINT and SIGHUP, so that the window's state is saved; they are
  // caught from the window's creation on, before it loads the memo.
  void Run() override;
  void SetSessionEndHandler(std::function<void()> Save) override { FSessionEnd = std::move(Save); }
  void ShowError(const std::u16string& Message) override;
  bool StoppedBySystem() const override { return FStopped; }

  QtFormView* MainForm() const { return FMainForm.get(); }

private:
  int& FArgc;
  char** FArgv;
  std::unique_ptr<QApplication> FApplication;
  std::unique_ptr<QtFormView> FMainForm;
  std::function<void()> FSessionEnd;
  std::unique_ptr<StopSignals> FStop;
  bool FStopped = false;
};

}  // namespace orvane
