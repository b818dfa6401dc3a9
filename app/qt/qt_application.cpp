#include "qt_application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QTranslator>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "app/error_message.h"
#include "app/window_rules.h"

namespace orvane {

DarkStyle::DarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
  setObjectName(QString::fromStdU16String(VisualStyleName));
}

QPalette DarkStyle::standardPalette() const {
  const WindowPalette& Colours = DarkPalette();
  const QColor Window = QColor::fromRgb(Colours.Window), Base = QColor::fromRgb(Colours.Field),
               Button = QColor::fromRgb(Colours.Button), Text = QColor::fromRgb(Colours.Text),
               Disabled = QColor::fromRgb(Colours.DisabledText), Accent = QColor::fromRgb(Colours.Accent);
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
  Palette.setColor(QPalette::HighlightedText, QColor::fromRgb(Colours.HighlightedText));
  Palette.setColor(QPalette::Link, Accent);
  for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    Palette.setColor(QPalette::Disabled, Role, Disabled);
  return Palette;
}

void DarkStyle::drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                              const QWidget* Widget) const {
  if (Element == PE_Frame && qobject_cast<const QPlainTextEdit*>(Widget)) Element = PE_FrameLineEdit;
  QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
}

OrvaneApplication::OrvaneApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
  setApplicationName(QStringLiteral("Orvane"));
  setWindowIcon(ProgramIcon());
}

bool OrvaneApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    ShowErrorBox(activeWindow(), QString::fromStdU16String(CurrentErrorMessage()));
  }
  return false;
}

// Turns the signals that ask the program to stop into an end of the event loop, through a pipe
// that the signal handler writes into and the loop watches; restores the previous handlers. A
// signal that comes before the loop runs (while the memo loads, or inside an error box) ends
// the loop as soon as it starts.
class StopSignals {
public:
  explicit StopSignals(bool& Stopped) {
    if (::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    Notifier = std::make_unique<QSocketNotifier>(Pipe[0], QSocketNotifier::Read);
    QObject::connect(Notifier.get(), &QSocketNotifier::activated, [&Stopped] {
      char Drained[16];
      while (::read(Pipe[0], Drained, sizeof Drained) > 0) {
      }
      Stopped = true;
      QCoreApplication::quit();
    });
    struct sigaction Action {};
    Action.sa_handler = [](int) {
      const int Saved = errno;
      [[maybe_unused]] const ssize_t Written = ::write(Pipe[1], "x", 1);
      errno = Saved;
    };
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (std::size_t I = 0; I < std::size(Signals); ++I) sigaction(Signals[I], &Action, &Previous[I]);
  }
  ~StopSignals() {
    if (!Notifier) return;
    for (std::size_t I = 0; I < std::size(Signals); ++I) sigaction(Signals[I], &Previous[I], nullptr);
    Notifier.reset();
    ::close(Pipe[0]);
    ::close(Pipe[1]);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // True when a signal waits in the pipe that the loop has not seen yet.
  static bool Pending() {
    pollfd Waiting{Pipe[0], POLLIN, 0};
    return Pipe[0] >= 0 && ::poll(&Waiting, 1, 0) > 0;
  }

private:
  static inline int Pipe[2] = {-1, -1};
  static constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
  struct sigaction Previous[std::size(Signals)] {};
  std::unique_ptr<QSocketNotifier> Notifier;
};

QtApplication::QtApplication(int& Argc, char** Argv) : FArgc(Argc), FArgv(Argv) {}

QtApplication::~QtApplication() {
  FStop.reset();
  FMainForm.reset();
  FApplication.reset();
}

void QtApplication::Initialize() {
  if (QApplication::instance() == nullptr) FApplication = std::make_unique<OrvaneApplication>(FArgc, FArgv);
  // The user interface is Japanese: Qt's own texts (context menus, the error box's button) too,
  // from the translations Qt ships.
  static QPointer<QTranslator> Translations;
  if (Translations) return;
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  Translations = new QTranslator(QCoreApplication::instance());
  if (Translations->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(Translations);
}

bool QtApplication::ApplyStyle(const std::u16string& Name, std::u16string& Error) {
  if (Name != VisualStyleName || !QStyleFactory::keys().contains(QStringLiteral("Fusion"))) {
    Error = u"スタイル '" + Name + u"' が見つかりません。";
    return false;
  }
  auto* Style = new DarkStyle();
  QApplication::setStyle(Style);  // the application takes the style over
  QApplication::setPalette(Style->standardPalette());
  return true;
}

FormView& QtApplication::CreateMainForm() {
  FMainForm = std::make_unique<QtFormView>();
  // Before the window loads the memo: a stop from the system then still saves.
  if (!FStop) FStop = std::make_unique<StopSignals>(FStopped);
  return *FMainForm;
}

void QtApplication::Run() {
  if (!FStop) FStop = std::make_unique<StopSignals>(FStopped);
  if (FStopped || StopSignals::Pending()) {
    FStopped = true;
    FStop.reset();
    return;
  }
  FMainForm->ShowCentred();
  // At logout the session manager may end the program without returning from the loop.
  QObject Receiver;
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &Receiver, [this](QSessionManager&) {
    if (FSessionEnd) FSessionEnd();
  });
  QApplication::exec();
  FStop.reset();
}

void QtApplication::ShowError(const std::u16string& Message) {
  ShowErrorBox(FMainForm.get(), QString::fromStdU16String(Message));
}

}  // namespace orvane
