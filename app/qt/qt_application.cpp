#include "qt_application.h"

#include <QStyleFactory>

#include <exception>

namespace orvane {

DarkStyle::DarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
  setObjectName(QString::fromStdU16String(VisualStyleName));
}

QPalette DarkStyle::standardPalette() const {
  const QColor Window(0x20, 0x20, 0x20), Base(0x2B, 0x2B, 0x2B), Button(0x33, 0x33, 0x33);
  const QColor Text(0xF0, 0xF0, 0xF0), Disabled(0x80, 0x80, 0x80), Accent(0x00, 0x78, 0xD7);
  QPalette Palette;
  Palette.setColor(QPalette::Window, Window);
  Palette.setColor(QPalette::WindowText, Text);
  Palette.setColor(QPalette::Base, Base);
  Palette.setColor(QPalette::AlternateBase, Window);
  Palette.setColor(QPalette::ToolTipBase, Base);
  Palette.setColor(QPalette::ToolTipText, Text);
  Palette.setColor(QPalette::PlaceholderText, Disabled);
  Palette.setColor(QPalette::Text, Text);
  Palette.setColor(QPalette::Button, Button);
  Palette.setColor(QPalette::ButtonText, Text);
  Palette.setColor(QPalette::BrightText, Qt::white);
  Palette.setColor(QPalette::Highlight, Accent);
  Palette.setColor(QPalette::HighlightedText, Qt::white);
  Palette.setColor(QPalette::Link, Accent);
  for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    Palette.setColor(QPalette::Disabled, Role, Disabled);
  return Palette;
}

OrvaneApplication::OrvaneApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
  setApplicationName(QStringLiteral("Orvane"));
}

bool OrvaneApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (const std::exception& Error) {
    ShowErrorBox(activeWindow(), QString::fromUtf8(Error.what()));
  } catch (...) {
    ShowErrorBox(activeWindow(), QStringLiteral("Unknown error"));
  }
  return false;
}

QtApplication::~QtApplication() {
  FMainForm.reset();
  FApplication.reset();
}

void QtApplication::Initialize() {
  if (QApplication::instance() == nullptr) FApplication = std::make_unique<OrvaneApplication>(FArgc, FArgv);
}

bool QtApplication::ApplyStyle(const std::u16string& Name, std::u16string& Error) {
  if (Name != VisualStyleName || !QStyleFactory::keys().contains(QStringLiteral("Fusion"))) {
    Error = u"Style '" + Name + u"' not found";
    return false;
  }
  auto* Style = new DarkStyle();
  QApplication::setStyle(Style);  // the application takes the style over
  QApplication::setPalette(Style->standardPalette());
  return true;
}

FormView& QtApplication::CreateMainForm() {
  FMainForm = std::make_unique<QtFormView>();
  return *FMainForm;
}

void QtApplication::Run() {
  FMainForm->ShowCentred();
  QApplication::exec();
}

void QtApplication::ShowError(const std::u16string& Message) {
  ShowErrorBox(FMainForm.get(), QString::fromStdU16String(Message));
}

}  // namespace orvane
