// The real window on Qt's offscreen platform, driven as a user drives it.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "app/form77.h"
#include "app/qt/qt_application.h"
#include "app/qt/qt_form_view.h"
#include "support/temp_folder.h"

using namespace orvane;

class QtWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::TempFolder> Folder;
  std::unique_ptr<QtFormView> View;
  std::unique_ptr<TForm77> Form;

  void Start(const std::string& Ini, const std::string& Memo) {
    Folder = std::make_unique<testing::TempFolder>();
    Folder->Write("orvane.ini", Ini);
    Folder->Write("QRCodeTextTemp.txt", Memo);
    View = std::make_unique<QtFormView>();
    Form = std::make_unique<TForm77>(*View, *Folder / "orvane");
    Form->FormCreate();
    View->show();
    QVERIFY(QTest::qWaitForWindowExposed(View.get()));
  }

  QPlainTextEdit* Memo() const { return static_cast<QPlainTextEdit*>(View->Widget(Control::Memo1)); }

private slots:
  void cleanup() {
    Form.reset();
    View.reset();
    Folder.reset();
    QRForcedVersion = 0;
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
  }

  void theWindowIsBuiltAsTheControlTableSays() {
    Start("", "A");
    QCOMPARE(View->windowTitle(), QStringLiteral("Orvane 1.21"));
    QCOMPARE(View->size(), QSize(270, 506));
    QVERIFY(View->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(View->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(View->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!View->Widget(Control::Button2)->isVisible());
    QVERIFY(!View->Widget(Control::Button3)->isVisible());
    QCOMPARE(static_cast<QLineEdit*>(View->Widget(Control::Edit2))->maxLength(), 255);
    auto* Scale = static_cast<QLineEdit*>(View->Widget(Control::Edit3));
    QCOMPARE(Scale->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QVERIFY(!Scale->testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(static_cast<QPushButton*>(View->Widget(Control::Button1))->text(), QStringLiteral("QRCODE を表示"));
    QCOMPARE(View->List(Control::ComboBox2)->itemText(0), QStringLiteral("L ~7% "));

    // Tab order: Button1, (Button2), Edit2, Edit3, Memo1, ComboBox2, ComboBox1, (Button3), Button4.
    QList<QWidget*> Chain;
    for (QWidget* W = View->Widget(Control::Button1); Chain.size() < 9; W = W->nextInFocusChain())
      if (W->parentWidget() == View.get() && W->focusPolicy() != Qt::NoFocus) Chain.append(W);
    const QList<Control> Expected = {Control::Button1, Control::Button2, Control::Edit2, Control::Edit3,
                                     Control::Memo1, Control::ComboBox2, Control::ComboBox1, Control::Button3,
                                     Control::Button4};
    for (int I = 0; I < Expected.size(); ++I) QCOMPARE(Chain[I], View->Widget(Expected[I]));
  }

  void closingTheWindowWritesBothFilesBesideTheExecutable() {
    testing::TempFolder Here;
    int Argc = 0;
    QtApplication Application(Argc, nullptr);
    QTimer::singleShot(200, [&Application] {
      ReplaceMemoTyped(Application.MainForm(), QStringLiteral("図面 A-1"));
      Application.MainForm()->close();
    });
    RunProgram(Application, Here / "orvane");
    QCOMPARE(QString::fromStdString(Here.Read("orvane.ini")),
             QStringLiteral("[QRCODE]\r\nVersion=3\r\nErrorLevel=1\r\nScale=1.0\r\n"));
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

public:
  static void ReplaceMemoTyped(QtFormView* Window, const QString& Text) {
    auto* Memo = static_cast<QPlainTextEdit*>(Window->Widget(Control::Memo1));
    Memo->setFocus();
    QTest::keyClick(Memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Memo, Qt::Key_Delete);
    TypeText(Memo, Text);
  }

  // Types ASCII with the keyboard and commits everything else as an input method does.
  static void TypeText(QWidget* Target, const QString& Text) {
    for (const QChar C : Text) {
      if (C.unicode() < 128) {
        QTest::keyClicks(Target, QString(C));
      } else {
        QInputMethodEvent Commit;
        Commit.setCommitString(QString(C));
        QApplication::sendEvent(Target, &Commit);
      }
    }
  }
};

QTEST_MAIN(QtWindowTest)
#include "qt_window_test.moc"
