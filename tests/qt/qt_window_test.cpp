// The real window on Qt's offscreen platform, driven as a user drives it.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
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
#include "support/counting_sink.h"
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
  QString LabelText(Control Id) const { return QString::fromStdU16String(View->Text(Id)); }

  void ReplaceMemoByTyping(const QString& Text) {
    Memo()->setFocus();
    QTest::keyClick(Memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Memo(), Qt::Key_Delete);
    TypeText(Memo(), Text);
  }

private slots:
  void cleanup() {
    Form.reset();
    View.reset();
    Folder.reset();
    QRForcedVersion = 0;
  }

  void typingIntoTheMemoShowsThePreviewSizeAndBlockName() {
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n", "A");
    ReplaceMemoByTyping(QStringLiteral("HELLO"));
    QCOMPARE(LabelText(Control::Label8), QStringLiteral("29 x 29"));
    QCOMPARE(LabelText(Control::Edit2), QStringLiteral("QR_HELLO"));
    QCOMPARE(View->Image()->Image().size(), QSize(29, 29));
    QCOMPARE(View->List(Control::ComboBox1)->currentText(), QStringLiteral("1"));

    // Blanks only: the image goes, the label and the name stay.
    ReplaceMemoByTyping(QStringLiteral("   "));
    QVERIFY(!View->Image()->HasImage());
    QCOMPARE(LabelText(Control::Edit2), QStringLiteral("QR_HELLO"));
  }

  void aLongTextMovesTheVersionUp() {
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n", "A");
    ReplaceMemoByTyping(QString(80, u'x'));
    QCOMPARE(View->List(Control::ComboBox1)->currentText(), QStringLiteral("5"));
    QCOMPARE(LabelText(Control::Label8), QStringLiteral("45 x 45"));
  }

  void pickingAVersionRunsThePreview() {
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n", "HELLO");
    QComboBox* Versions = View->List(Control::ComboBox1);
    Versions->showPopup();
    QAbstractItemView* Popup = Versions->view();
    QVERIFY(QTest::qWaitForWindowExposed(Popup->window()));
    const QModelIndex Ten = Versions->model()->index(9, 0);
    Popup->scrollTo(Ten);
    QTest::mouseClick(Popup->viewport(), Qt::LeftButton, {}, Popup->visualRect(Ten).center());
    QTRY_COMPARE(Versions->currentText(), QStringLiteral("10"));
    QCOMPARE(LabelText(Control::Label8), QStringLiteral("65 x 65"));
  }

  void typingALevelThatBeginsNoItemLeavesNoSelection() {
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n", "HELLO");
    QComboBox* Levels = View->List(Control::ComboBox2);
    Levels->lineEdit()->selectAll();
    QTest::keyClicks(Levels->lineEdit(), QStringLiteral("x"));
    QCOMPARE(Levels->currentIndex(), -1);
    QCOMPARE(Levels->currentText(), QStringLiteral("x"));
    Levels->lineEdit()->selectAll();
    QTest::keyClicks(Levels->lineEdit(), QStringLiteral("h"));
    QCOMPARE(Levels->currentIndex(), 3);
  }

  void theProgramsOwnWritesRaiseNoChange() {
    Start("[QRCODE]\r\nVersion=0\r\nErrorLevel=1\r\n", "A");
    testing::CountingSink Counter(*Form);
    View->SetEventSink(&Counter);
    ReplaceMemoByTyping(QString(200, u'y'));
    QVERIFY(View->List(Control::ComboBox1)->currentIndex() > 0);
    const int ListChanges = Counter.Count(Control::ComboBox1, FormEvent::SelectionChanged);
    const int MemoChanges = Counter.Count(Control::Memo1, FormEvent::TextChanged);
    QCOMPARE(ListChanges, 0);
    QVERIFY(MemoChanges > 0);
    View->SetEventSink(Form.get());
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

  void anchorsKeepTheirDistancesOnResize() {
    Start("", "A");
    View->resize(370, 606);
    QTRY_COMPARE(View->Widget(Control::Memo1)->geometry(), QRect(3, 24, 365, 179));
    QCOMPARE(View->Widget(Control::ComboBox1)->geometry(), QRect(284, 205, 83, 24));
    QCOMPARE(View->Widget(Control::Edit2)->geometry(), QRect(4, 306, 363, 24));
    QCOMPARE(View->Widget(Control::Button4)->geometry(), QRect(80, 232, 187, 25));
    QCOMPARE(View->Widget(Control::Image1)->geometry(), QRect(39, 392, 200, 200));
    QCOMPARE(View->Widget(Control::ProgressBar1)->geometry(), QRect(0, 602, 370, 4));
    QCOMPARE(View->Widget(Control::Label1)->geometry().topLeft(), QPoint(4, 4));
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
    QCOMPARE(QString::fromStdU16String(Error), QStringLiteral("Style 'Windows7 Light' not found"));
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
