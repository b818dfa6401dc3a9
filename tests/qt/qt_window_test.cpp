// The real window on Qt's offscreen platform, driven as a user drives it.

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QProcess>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <signal.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "app/main_window.h"
#include "app/qt/qt_application.h"
#include "app/qt/qt_form_view.h"
#include "app/qt/qt_text_controls.h"
#include "platform/text_encoding.h"
#include "qt_typing.h"
#include "support/symbol_reader.h"
#include "support/temp_folder.h"

using namespace orvane;

class QtWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::TempFolder> Folder;
  std::unique_ptr<QtFormView> View;
  std::unique_ptr<MainWindow> Form;

  void Start(const std::string& Ini, const std::string& Memo) {
    Folder = std::make_unique<testing::TempFolder>();
    Folder->Write("orvane.ini", Ini);
    Folder->Write("QRCodeTextTemp.txt", Memo);
    View = std::make_unique<QtFormView>();
    Form = std::make_unique<MainWindow>(*View, *Folder / "orvane");
    Form->StartUp();
    View->show();
    QVERIFY(QTest::qWaitForWindowExposed(View.get()));
  }

  QPlainTextEdit* Memo() const { return static_cast<QPlainTextEdit*>(View->Widget(Control::Text)); }

private slots:
  void cleanup() {
    Form.reset();
    View.reset();
    Folder.reset();
  }

  void thePreviewStaysSharp() {
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n", "HELLO");
    const QImage Shown = View->Image()->grab().toImage();
    QCOMPARE(Shown.size(), QSize(200, 200) * View->Image()->devicePixelRatio());
    for (int Y = 0; Y < Shown.height(); ++Y)
      for (int X = 0; X < Shown.width(); ++X) {
        const QRgb Pixel = Shown.pixel(X, Y) & 0xFFFFFF;
        QVERIFY2(Pixel == 0 || Pixel == 0xFFFFFF, "a pixel between black and white");
      }
    // 29 modules in 200 pixels: 6 pixels each, never 7 beside 6. Every run of one colour across
    // the middle row (the quiet zones' white aside) is whole modules.
    const int Module = 6 * Shown.devicePixelRatio(), Y = Shown.height() / 2;
    int First = 0, Last = Shown.width() - 1;
    while (First < Last && (Shown.pixel(First, Y) & 0xFFFFFF) != 0) ++First;
    while (Last > First && (Shown.pixel(Last, Y) & 0xFFFFFF) != 0) --Last;
    for (int Start = First, X = First + 1; X <= Last + 1; ++X)
      if (X == Last + 1 || Shown.pixel(X, Y) != Shown.pixel(Start, Y)) {
        QVERIFY2((X - Start) % Module == 0, qPrintable(QStringLiteral("a run of %1 pixels at %2").arg(X - Start).arg(Start)));
        Start = X;
      }
  }

  // At its designed size the preview gives a version 40 symbol one pixel a module; a window
  // dragged larger draws it at whole pixels a module that a reader takes from the screen.
  void aLargerWindowShowsALargeSymbolReadably() {
    const std::string Text(2000, 'x');
    Start("[QRCODE]\r\nVersion=40\r\nErrorLevel=0\r\n", Text);
    View->resize(900, 1000);
    QCoreApplication::processEvents();
    const QImage Shown = View->Image()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(Shown.width(), Shown.height());
    QVERIFY2(Shown.width() / Shown.devicePixelRatio() >= 2 * 185, qPrintable(QString::number(Shown.width())));
    std::vector<unsigned char> Grey;
    for (int Y = 0; Y < Shown.height(); ++Y) {
      const uchar* Line = Shown.constScanLine(Y);
      Grey.insert(Grey.end(), Line, Line + Shown.width());
    }
    const std::vector<std::string> Read = testing::DecodeImage(Shown.width(), Shown.height(), Grey);
    QCOMPARE(Read.size(), std::size_t{1});
    QCOMPARE(Read.front(), Text);
  }

  // On a screen lower than the window, as a laptop's at a large text size, the window starts as
  // high as the screen's free area with every control inside it.
  void onALowScreenTheWindowStartsAsHighAsTheScreen() {
    Start("", "HELLO");
    const int Free = View->screen()->availableGeometry().height();
    if (Free >= 648) QSKIP("the screen holds the whole window; the QtWindowOnALowScreen test gives it a low one");
    View->ShowCentred();
    QCoreApplication::processEvents();
    QCOMPARE(View->frameGeometry().height(), std::max(Free, View->minimumHeight()));
    for (const ControlDesign& Design : ControlTable()) {
      if (!Design.Visible) continue;
      const QRect Place = View->Widget(Design.Id)->geometry();
      QVERIFY2(View->rect().contains(Place), Design.Name);
    }
  }

  void theWindowIsBuiltAsTheControlTableSays() {
    Start("", "A");
    QCOMPARE(View->windowTitle(), QStringLiteral("Orvane 1.22"));
    QCOMPARE(View->size(), QSize(270, 648));
    QVERIFY(View->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(View->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(View->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!View->Widget(Control::InsertIntoBricsCAD)->isVisible());
    QVERIFY(!View->Widget(Control::InsertAsDxf)->isVisible());
    QCOMPARE(static_cast<QLineEdit*>(View->Widget(Control::BlockName))->maxLength(), 255);
    auto* Scale = static_cast<QLineEdit*>(View->Widget(Control::Scale));
    QCOMPARE(Scale->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QVERIFY(!Scale->testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(static_cast<QPushButton*>(View->Widget(Control::ShowSymbol))->text(), QStringLiteral("QRCODE を表示"));
    QCOMPARE(View->List(Control::Level)->itemText(0), QStringLiteral("L ~7% "));

    // Tab order, top to bottom: the hidden buttons come last, in the table's order.
    QList<QWidget*> Chain;
    for (QWidget* W = View->Widget(Control::Text); Chain.size() < 10; W = W->nextInFocusChain())
      if (W->parentWidget() == View.get() && W->focusPolicy() != Qt::NoFocus) Chain.append(W);
    const QList<Control> Expected = {Control::Text,  Control::Version,   Control::Level, Control::TableSheet,
                                     Control::ShowSymbol, Control::Scale, Control::BlockName,
                                     Control::InsertIntoNanoCAD, Control::InsertIntoBricsCAD, Control::InsertAsDxf};
    for (int I = 0; I < Expected.size(); ++I) QCOMPARE(Chain[I], View->Widget(Expected[I]));
  }

  // With the program's style, the memo with the focus shows it in its frame as the one-line
  // boxes do, in the same colour; without the focus its frame is plain again.
  void theMemoShowsAFocusFrame() {
    QApplication::setStyle(new DarkStyle());  // the application takes the style over
    QApplication::setPalette(QApplication::style()->standardPalette());
    Start("", "A");
    // The colours of a widget's outer two pixel rings, as the screen shows it.
    auto FrameColours = [](QWidget* Widget) {
      QCoreApplication::processEvents();
      const QImage Shown = Widget->grab().toImage();
      QSet<QRgb> Colours;
      for (int Y = 0; Y < Shown.height(); ++Y)
        for (int X = 0; X < Shown.width(); ++X)
          if (X < 2 || Y < 2 || X >= Shown.width() - 2 || Y >= Shown.height() - 2) Colours.insert(Shown.pixel(X, Y) | 0xFF000000u);
      return Colours;
    };
    auto Bluish = [](const QSet<QRgb>& Colours) {
      QSet<QRgb> Found;
      for (QRgb C : Colours)
        if (qBlue(C) > qRed(C) + 60) Found.insert(C);
      return Found;
    };
    QWidget* Scale = View->Widget(Control::Scale);
    Scale->setFocus();
    const QSet<QRgb> BoxFocused = Bluish(FrameColours(Scale));
    QVERIFY(!BoxFocused.isEmpty());
    Memo()->setFocus();
    const QSet<QRgb> MemoFocused = Bluish(FrameColours(Memo()));
    QVERIFY2(!MemoFocused.isEmpty(), "the focused memo's frame shows no focus");
    QVERIFY(MemoFocused.intersects(BoxFocused));
    View->Widget(Control::ShowSymbol)->setFocus();
    QVERIFY(Bluish(FrameColours(Memo())).isEmpty());
  }

  void closingTheWindowWritesBothFilesBesideTheExecutable() {
    testing::TempFolder Here;
    int Argc = 0;
    QtApplication Application(Argc, nullptr);
    QTimer::singleShot(200, [&Application] {
      orvane::testing::ReplaceTyped(Application.MainForm()->Widget(Control::Text), QStringLiteral("図面 A-1"));
      Application.MainForm()->close();
    });
    RunProgram(Application, Here / "orvane");
    QCOMPARE(QString::fromStdString(Here.Read("orvane.ini")),
             QStringLiteral("[QRCODE]\r\nVersion=3\r\nErrorLevel=1\r\nScale=1.0\r\nGeometry=modules\r\nBackground=1\r\nEncoding=0\r\n"));
    QCOMPARE(QString::fromStdString(Here.Read("QRCodeTextTemp.txt")), QStringLiteral("図面 A-1"));
    QCOMPARE(QApplication::style()->objectName(), QStringLiteral("Windows10 Dark"));
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 64);
  }

  void anErrorNoHandlerCatchesShowsTheErrorBox() {
    testing::TempFolder Here;
    std::filesystem::create_directory(Here / "orvane.ini");  // the settings cannot be written
    int Argc = 0;
    QtApplication Application(Argc, nullptr);
    QString Shown;
    auto* Poll = new QTimer;
    connect(Poll, &QTimer::timeout, [&Shown, Poll] {
      if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Shown = Box->text();
        Box->accept();
        Poll->stop();
      }
    });
    Poll->start(10);
    QTimer::singleShot(200, [&Application] { Application.MainForm()->close(); });
    RunProgram(Application, Here / "orvane");
    delete Poll;
    QVERIFY2(Shown.contains(QStringLiteral("orvane.ini")), qPrintable(Shown));

    std::u16string Error;
    QVERIFY(!Application.ApplyStyle(u"Windows7 Light", Error));
    QCOMPARE(QString::fromStdU16String(Error), QStringLiteral("スタイル 'Windows7 Light' が見つかりません。"));
  }

  void qtsOwnTextsAreJapanese() {
    int Argc = 0;
    QtApplication Application(Argc, nullptr);
    Application.Initialize();
    QPlainTextEdit Memo;
    std::unique_ptr<QMenu> Menu(Memo.createStandardContextMenu());
    QStringList Texts;
    for (QAction* Action : Menu->actions())
      if (!Action->isSeparator()) Texts.append(Action->text());
    QVERIFY2(Texts.size() >= 4, qPrintable(Texts.join(u'|')));
    for (const QString& Text : Texts) {
      const bool Japanese = std::any_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() >= 0x3000; });
      QVERIFY2(Japanese, qPrintable(Text));
    }
    QMessageBox Box(QMessageBox::Critical, QStringLiteral("Orvane"), QStringLiteral("x"), QMessageBox::Ok);
    Box.show();
    QVERIFY2(Box.button(QMessageBox::Ok)->text().contains(QStringLiteral("OK")), qPrintable(Box.button(QMessageBox::Ok)->text()));
  }

  // The memo gives back exactly what it was given: U+00A0 stays a no-break space and U+2028
  // and U+2029 stay themselves, from the file, through the clipboard and into the symbol.
  void theMemoKeepsEveryCharacter() {
    const std::u16string Text = u"a\u00A0b\u2028c\u2029d\r\n\u00B6e\u2029\u2029";
    const std::string File = "\xEF\xBB\xBF" + orvane::platform::TextToUtf8(Text);
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n", File);
    QCOMPARE(View->MemoText(), Text);
    QCOMPARE(View->Text(Control::BlockName), MainWindow::BlockName(Text));

    QGuiApplication::clipboard()->setText(QString::fromStdU16String(u"x\u00A0\u2029y\nz"));
    Memo()->setFocus();
    Memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(View->MemoText(), Text + u"x\u00A0\u2029y\r\nz");
    QCOMPARE(View->Text(Control::BlockName), MainWindow::BlockName(Text + u"x\u00A0\u2029y\r\nz"));

    // Copying gives the text back as it is; typing after a U+2029 adds plain characters.
    QTest::keyClick(Memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Memo(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdU16String(Text + u"x\u00A0\u2029y\nz").replace(
                                                     QStringLiteral("\r\n"), QStringLiteral("\n")));
    View->SetMemoText(Text);
    Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Memo(), QStringLiteral("q"));
    orvane::testing::TypeText(Memo(), QStringLiteral("\u00B6"));
    QCOMPARE(View->MemoText(), Text + u"q\u00B6");

    View->SetMemoText(Text);
    Form->ShutDown();
    QCOMPARE(Folder->Read("QRCodeTextTemp.txt"), File);
  }

  // Every key typed reaches the preview with the text it made: the block name follows each one.
  void eachKeyTypedIsPreviewedWithItsText() {
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n", "AB");
    Memo()->setFocus();
    Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Memo(), QStringLiteral("C"));
    QCOMPARE(View->Text(Control::BlockName), std::u16string(u"QR_ABC"));
    QTest::keyClick(Memo(), Qt::Key_Backspace);
    QTest::keyClick(Memo(), Qt::Key_Backspace);
    QCOMPARE(View->Text(Control::BlockName), std::u16string(u"QR_A"));
    QCOMPARE(View->MemoText(), std::u16string(u"A"));
  }

  // The widget cannot hold U+FDD0 and U+FDD1 as they are: a memo holding them (and bytes that
  // did not decode) is still never rewritten when the user changed nothing.
  void anUneditedMemoIsNeverRewritten() {
    const std::string File = "\xEF\xBB\xBF" + orvane::platform::TextToUtf8(u"a\uFDD0b\uFDD1c\r\n") + "\xFF\xFE d";
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n", File);
    Form->ShutDown();
    QCOMPARE(Folder->Read("QRCodeTextTemp.txt"), File);
  }

  // A memo too large to lay out at once is held whole and shown in part, read-only, under a
  // notice; the file is not written over unless the user replaces the text (select all, type).
  void aHugeMemoIsShownInPartAndKeptWhole() {
    const std::string File(1000000, 'x');
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n", File);
    auto* Shown = static_cast<MemoEdit*>(Memo());
    QVERIFY(Shown->ShowsPart());
    QVERIFY(Memo()->isReadOnly());
    QVERIFY(Memo()->document()->toPlainText().contains(QStringLiteral("一度に表示できない")));
    QVERIFY(Memo()->document()->characterCount() < 20000);
    QCOMPARE(View->MemoText(), std::u16string(File.size(), u'x'));

    Memo()->setFocus();
    Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Memo(), QStringLiteral("ab"));
    QTest::keyClick(Memo(), Qt::Key_Backspace);
    QCOMPARE(View->MemoText().size(), File.size());
    QTest::keyClick(Memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Memo(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text().size(), static_cast<qsizetype>(File.size()));
    Form->ShutDown();
    QCOMPARE(Folder->Read("QRCodeTextTemp.txt"), File);

    QTest::keyClicks(Memo(), QStringLiteral("HELLO"));
    QVERIFY(!Shown->ShowsPart());
    QVERIFY(!Memo()->isReadOnly());
    QCOMPARE(View->MemoText(), std::u16string(u"HELLO"));
    QCOMPARE(View->Text(Control::BlockName), std::u16string(u"QR_HELLO"));
    Form->ShutDown();
    QCOMPARE(Folder->Read("QRCodeTextTemp.txt"), std::string("HELLO"));
  }

  // A paste too large to show whole is taken whole, held and saved.
  void aHugePasteIsTakenWhole() {
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n", "A");
    QString Pasted;
    for (int I = 0; I < 20000; ++I) Pasted += QStringLiteral("line %1 of a long paste\n").arg(I);
    Pasted += QString(20000, u'y');
    QGuiApplication::clipboard()->setText(Pasted);
    Memo()->setFocus();
    Memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(static_cast<MemoEdit*>(Memo())->ShowsPart());
    std::u16string Expected = u"A";
    Expected.append(QString(Pasted).replace(u'\n', QStringLiteral("\r\n")).toStdU16String());
    QCOMPARE(View->MemoText(), Expected);
    Form->ShutDown();
    QCOMPARE(Folder->Read("QRCodeTextTemp.txt"), orvane::platform::TextToUtf8(Expected));
  }

  // A one-line box takes the first line of a paste or a drop, as a Windows edit control does:
  // a line break in the scale would start a section of its own in the settings file.
  void aOneLineBoxKeepsTheFirstLineOfAPasteOrDrop() {
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n[Keep]\r\na=1\r\n", "A");
    auto* Scale = static_cast<QLineEdit*>(View->Widget(Control::Scale));
    Scale->setFocus();
    Scale->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("2.0\r\n[Keep]\r\na=HACKED"));
    QTest::keyClick(Scale, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Scale->text(), QStringLiteral("2.0"));
    QCOMPARE(Scale->cursorPosition(), 3);

    Scale->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("5\n9"));
    QTest::keyClick(Scale, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Scale->text(), QStringLiteral("25.0"));
    Scale->setText(QStringLiteral("2.0"));

    auto* Name = static_cast<QLineEdit*>(View->Widget(Control::BlockName));
    Name->setText(QStringLiteral("QR_"));
    QMimeData Dropped;
    Dropped.setText(QStringLiteral("DOOR\r\nA7"));
    const QPointF At(Name->width() - 2, Name->height() / 2);
    QDragEnterEvent Enter(At.toPoint(), Qt::CopyAction, &Dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Name, &Enter);
    QDragMoveEvent Move(At.toPoint(), Qt::CopyAction, &Dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Name, &Move);
    QDropEvent Drop(At, Qt::CopyAction, &Dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Name, &Drop);
    QCOMPARE(Name->text(), QStringLiteral("QR_DOOR"));

    Form->ShutDown();
    QCOMPARE(Folder->Read("orvane.ini"),
             std::string("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\nScale=2.0\r\nGeometry=modules\r\nBackground=1\r\nEncoding=0\r\n[Keep]\r\na=1\r\n"));
  }

  // The program asked to stop by the system (SIGTERM, as at the end of a session) saves the
  // settings and the memo as a close does.
  void theProgramStoppedBySigtermSaves() {
    testing::TempFolder Here;
    const QString Reported = StopBySigterm(Here);
    QVERIFY2(!Reported.startsWith(QStringLiteral("FAILED")) && !Reported.contains(QStringLiteral("orvane:")),
             qPrintable(Reported));
    QCOMPARE(Here.Read("orvane.ini"), std::string("[Other]\r\nx=1\r\n[QRCODE]\r\nVersion=3\r\nErrorLevel=1\r\nScale=1.0\r\nGeometry=modules\r\nBackground=1\r\nEncoding=0\r\n"));
    QCOMPARE(Here.Read("QRCodeTextTemp.txt"), std::string("QRCODE Ver.1.20\r\nfornanoCAD 5.0"));
  }

  // The stop signals are caught from the window's creation on, before the window loads the memo
  // text file (however long that takes); the previous handler (Qt Test's own) is back once the
  // application is gone.
  void stopSignalsAreCaughtBeforeTheMemoLoads() {
    auto Handler = [] {
      struct sigaction Now {};
      sigaction(SIGTERM, nullptr, &Now);
      return Now.sa_handler;
    };
    const auto Before = Handler();
    {
      int Argc = 1;
      char Name[] = "orvane";
      char* Argv[] = {Name, nullptr};
      QtApplication Application(Argc, Argv);
      Application.Initialize();
      Application.CreateMainForm();
      QVERIFY(Handler() != Before && Handler() != SIG_DFL && Handler() != SIG_IGN);
    }
    QVERIFY(Handler() == Before);
  }

  // Stopped by SIGTERM while it loads a 30 MB memo, the program saves its settings and leaves the
  // memo text file as it was.
  void aStopWhileAHugeMemoLoadsKeepsTheMemo() {
    testing::TempFolder Here;
    std::string Memo;
    while (Memo.size() < (30u << 20)) Memo += "0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789\r\n";
    Here.Write("QRCodeTextTemp.txt", Memo);
    const QString Reported = StopBySigterm(Here);
    QVERIFY2(!Reported.startsWith(QStringLiteral("FAILED")) && !Reported.contains(QStringLiteral("orvane:")),
             qPrintable(Reported));
    QCOMPARE(Here.Read("orvane.ini"), std::string("[Other]\r\nx=1\r\n[QRCODE]\r\nVersion=3\r\nErrorLevel=1\r\nScale=1.0\r\nGeometry=modules\r\nBackground=1\r\nEncoding=0\r\n"));
    QVERIFY(Here.Read("QRCodeTextTemp.txt") == Memo);
  }

  // A save that fails when the system stops the program goes to standard error: an error box
  // would wait for an answer that never comes. The memo is saved all the same.
  void aFailedSaveUnderSigtermGoesToStandardError() {
    testing::TempFolder Here;
    std::filesystem::create_directory(Here / "orvane.ini");
    const QString Reported = StopBySigterm(Here, false);
    QVERIFY2(Reported.contains(QStringLiteral("orvane: ")) && Reported.contains(QStringLiteral("orvane.ini")),
             qPrintable(Reported));
    QCOMPARE(Here.Read("QRCodeTextTemp.txt"), std::string("QRCODE Ver.1.20\r\nfornanoCAD 5.0"));
  }

public:
  // Starts the program in Here, stops it by SIGTERM once it catches the signal and returns what
  // it wrote on standard error, or "FAILED" and why when it did not end by itself.
  static QString StopBySigterm(const testing::TempFolder& Here, bool WithSettings = true) {
    std::filesystem::copy_file(ORVANE_PROGRAM, Here / "orvane");
    std::filesystem::permissions(Here / "orvane", std::filesystem::perms::owner_all);
    if (WithSettings) Here.Write("orvane.ini", "[Other]\r\nx=1\r\n");
    QProcess Program;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Program.setProcessEnvironment(Environment);
    Program.start(QString::fromStdString((Here / "orvane").string()), {});
    if (!Program.waitForStarted()) return QStringLiteral("FAILED: not started");
    // It saves once it catches SIGTERM, from before it loads the memo on.
    QElapsedTimer Waited;
    Waited.start();
    while (!CatchesSigterm(Program.processId()) && Waited.elapsed() < 20000) QTest::qWait(20);
    ::kill(static_cast<pid_t>(Program.processId()), SIGTERM);
    if (!Program.waitForFinished(20000)) {
      Program.kill();
      Program.waitForFinished();
      return QStringLiteral("FAILED: did not end");
    }
    if (Program.exitStatus() != QProcess::NormalExit) return QStringLiteral("FAILED: crashed");
    return QString::fromUtf8(Program.readAllStandardError());
  }

  static bool CatchesSigterm(qint64 Process) {
    std::ifstream Status("/proc/" + std::to_string(Process) + "/status");
    for (std::string Line; std::getline(Status, Line);)
      if (Line.rfind("SigCgt:", 0) == 0) return (std::stoull(Line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
  }
};

QTEST_MAIN(QtWindowTest)
#include "qt_window_test.moc"
