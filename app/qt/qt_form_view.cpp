/*
 * Runs the main window on Qt widgets: it builds the controls from the design table, passes what
 * the user does to one event sink and lets the program read and set controls by their ids. User
 * input goes from a Qt signal through Raise to the sink. Values the program sets go straight to
 * the widget, and of these only a changed memo text raises an event. The widgets are found through
 * FWidgets, which Build fills in the constructor, so nothing may look one up earlier. PreviewImage
 * paints either a symbol or a message in the preview's place.
 */
#include "qt_form_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

#include "app/control_layout.h"
#include "app/window_rules.h"
#include "qt_text_controls.h"

namespace orvane {

namespace {

QString ToQt(const std::u16string& Text) { return QString::fromStdU16String(Text); }
std::u16string FromQt(const QString& Text) { return Text.toStdU16String(); }

// Tahoma where it is installed, else a sans-serif face with Japanese glyphs.
QString FontFamily() {
  const QStringList Families = QFontDatabase::families();
  // The order is the preference: the first family installed wins.
  for (const char* Candidate : {"Tahoma", "Noto Sans CJK JP", "Noto Sans JP", "IPAGothic", "VL Gothic"})
    if (Families.contains(Candidate)) return Candidate;
  return QFont().defaultFamily();
}

// A font whose character cell is CellHeight design pixels.
QFont FontOfHeight(int CellHeight) {
  QFont Font(FontFamily());
  Font.setPointSizeF(FontPointSize(CellHeight));
  return Font;
}

}  // namespace

QIcon ProgramIcon() { return QIcon(QStringLiteral(":/orvane/orvane.png")); }

// Blocks in an event loop of its own until the box is answered, so timers and other events still
// run meanwhile. Parent may be null; the box then has no owner window.
void ShowErrorBox(QWidget* Parent, const QString& Message) {
  QMessageBox Box(QMessageBox::Critical, QApplication::applicationName(), Message, QMessageBox::Ok, Parent);
  Box.exec();
}

void PreviewImage::Show(const QImage& Image) {
  FImage = Image;
  FHasImage = true;
  // paintEvent prefers a message to an image, so an old message left here would hide the new
  // symbol.
  FMessage.clear();
  update();
}

void PreviewImage::Clear() {
  FImage = QImage();
  FHasImage = false;
  FMessage.clear();
  update();
}

void PreviewImage::ShowMessage(const QString& Message) {
  // Clear has already asked for the repaint. update only queues it, so the message set afterwards
  // is in place when paintEvent runs.
  Clear();
  FMessage = Message;
}

void PreviewImage::paintEvent(QPaintEvent*) {
  if (!FMessage.isEmpty()) {
    QPainter Painter(this);
    Painter.setPen(QColor::fromRgb(DarkPalette().Text));
    Painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, FMessage);
    return;
  }
  // An empty bitmap, as an empty text can give, makes a null image although FHasImage is set.
  // Leaving here also keeps the scale below from dividing by a width of 0.
  if (!FHasImage || FImage.isNull()) return;
  QPainter Painter(this);
  Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Whole pixels per module, centred: a stretch by a fraction would draw modules of two widths.
  // The room around the symbol is white, more quiet zone.
  const int Scale = std::min(width() / FImage.width(), height() / FImage.height());
  // The image has more pixels than the area in at least one direction, so the integer division
  // gave 0. It is then squeezed into the whole area, where modules may differ in width.
  if (Scale < 1) {
    Painter.drawImage(rect(), FImage);
    return;
  }
  // A 29 pixel wide image in a 200 by 200 area gets scale 200 / 29 = 6, is drawn 174 wide and
  // starts at (200 - 174) / 2 = 13.
  const QSize Drawn = FImage.size() * Scale;
  Painter.fillRect(rect(), Qt::white);
  Painter.drawImage(QRect(QPoint((width() - Drawn.width()) / 2, (height() - Drawn.height()) / 2), Drawn), FImage);
}

QtFormView::QtFormView() : QWidget(nullptr) {
  const FormDesign& Form = MainFormDesign();
  setWindowTitle(ToQt(Form.Caption));
  // With CustomizeWindowHint the title bar gets just the parts listed: there is no maximise
  // button, though the window can still be resized by its frame.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setFont(FontOfHeight(Form.FontHeight));
  setWindowIcon(ProgramIcon());
  // Qt's sizes are design pixels already; it scales them with the screen.
  const ClientSize Minimum = MinimumClientSize(DesignDpi);
  setMinimumSize(Minimum.Width, Minimum.Height);
  resize(Form.ClientWidth, Form.ClientHeight);
  // Comes after resize, because the layout at the end of Build reads the window's width and
  // height.
  Build();
}

// The base class destroys the child widgets after this class's members are gone, and that can move
// the focus. Without the disconnect, FocusMoved could then still be called and look into the
// destroyed FWidgets.
QtFormView::~QtFormView() { disconnect(qApp, nullptr, this, nullptr); }

void QtFormView::Build() {
  std::vector<std::pair<int, QWidget*>> Designed;
  for (const ControlDesign& Design : ControlTable()) {
    QWidget* Widget = nullptr;
    switch (Design.Kind) {
      case ControlKind::Label: {
        auto* Label = new QLabel(ToQt(Design.Text), this);
        if (Design.WordWrap) {
          Label->setWordWrap(true);
          Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
          Label->setTextFormat(Qt::PlainText);
        }
        Widget = Label;
        break;
      }
      case ControlKind::Memo: {
        FMemo = new MemoEdit(this);
        FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves on to the next control, as in a form's memo; it never becomes text.
        FMemo->setTabChangesFocus(true);
        // Connected only after this line, so the design's own text raises no event.
        FMemo->setPlainText(ToQt(Design.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
          // While SetMemoText replaces the text it raises the event itself, once, however often Qt
          // reports a change.
          if (!FSettingMemo) Raise(Control::Text, FormEvent::TextChanged);
        });
        Widget = FMemo;
        break;
      }
      case ControlKind::ComboBox: {
        auto* Combo = new QComboBox(this);
        Combo->setEditable(!Design.PickOnly);
        // Otherwise Enter in the field would add the typed text to the list as a new item.
        Combo->setInsertPolicy(QComboBox::NoInsert);
        // ListEdited completes what is typed; Qt's own completer would change the same field a
        // second time.
        if (!Design.PickOnly) Combo->setCompleter(nullptr);
        for (const std::u16string& Item : Design.Items) Combo->addItem(ToQt(Item));
        // Qt selects the first item added to an empty list; this undoes it. It also empties the
        // field of an editable list, so the design's text has to be set after it.
        Combo->setCurrentIndex(-1);
        if (!Design.PickOnly) Combo->setEditText(ToQt(Design.Text));
        const Control Id = Design.Id;
        // Qt emits activated for the user's choice only, even when the same item is picked again,
        // and not for setCurrentIndex.
        connect(Combo, &QComboBox::activated, this, [this, Id, Combo] {
          Raise(Id, FormEvent::SelectionChanged);
          // The picked item's text selected whole, as after any change the program makes; the
          // focus is still in the closing drop-down here.
          if (Combo->lineEdit()) Combo->lineEdit()->selectAll();
        });
        if (!Design.PickOnly)
          connect(Combo->lineEdit(), &QLineEdit::textEdited, this, [this, Id](const QString& Typed) { ListEdited(Id, Typed); });
        Widget = Combo;
        break;
      }
      case ControlKind::Button: {
        auto* Button = new QPushButton(ToQt(Design.Text), this);
        Button->setAutoDefault(true);  // Enter presses the button that has the focus
        const Control Id = Design.Id;
        connect(Button, &QPushButton::clicked, this, [this, Id] { Raise(Id, FormEvent::Clicked); });
        Widget = Button;
        break;
      }
      case ControlKind::Edit: {
        auto* Edit = new QLineEdit(ToQt(Design.Text), this);
        if (Design.MaxLength > 0) Edit->setMaxLength(Design.MaxLength);
        if (Design.CentredText) Edit->setAlignment(Qt::AlignCenter);
        Edit->setValidator(new FirstLineValidator(Edit));
        if (Design.InputMethodOff) {
          Edit->setAttribute(Qt::WA_InputMethodEnabled, false);
          Edit->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhLatinOnly);
        }
        // The user's edits only: setText raises no textEdited.
        const Control Id = Design.Id;
        connect(Edit, &QLineEdit::textEdited, this, [this, Id] { Raise(Id, FormEvent::TextChanged); });
        Widget = Edit;
        break;
      }
      case ControlKind::CheckBox: {
        auto* Box = new QCheckBox(ToQt(Design.Text), this);
        // The user's clicks and keys only: setChecked raises no clicked.
        const Control Id = Design.Id;
        connect(Box, &QCheckBox::clicked, this, [this, Id] { Raise(Id, FormEvent::Clicked); });
        Widget = Box;
        break;
      }
      case ControlKind::Image: Widget = FImage = new PreviewImage(this); break;
      case ControlKind::ProgressBar:
        FProgress = new QProgressBar(this);
        FProgress->setTextVisible(false);
        FProgress->setRange(0, 100);
        FProgress->setValue(0);
        Widget = FProgress;
        break;
    }
    Widget->setObjectName(Design.Name);
    Widget->setFont(FontOfHeight(Design.FontHeight));
    Widget->setGeometry(Design.Left, Design.Top, Design.Width, Design.Height);
    Widget->setVisible(Design.Visible);
    // Labels and other widgets that take no focus stay out of the chain even with a tab order. A
    // negative tab order takes the focus away from a widget that would accept it.
    if (Design.TabOrder >= 0 && Widget->focusPolicy() != Qt::NoFocus) Designed.emplace_back(Design.TabOrder, Widget);
    else if (Design.TabOrder < 0) Widget->setFocusPolicy(Qt::NoFocus);
    FWidgets[Design.Id] = Widget;
  }
  // The whole designed order; Qt passes over the hidden buttons as TabChain does.
  std::sort(Designed.begin(), Designed.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  // Each call links one pair, so the list must be sorted first: orders 0, 1, 2 give the links 0 to
  // 1 and 1 to 2.
  for (std::size_t I = 1; I < Designed.size(); ++I) setTabOrder(Designed[I - 1].second, Designed[I].second);
  FWidgets.at(TabChain().front())->setFocus();
  connect(qApp, &QApplication::focusChanged, this, &QtFormView::FocusMoved);
  // Whichever control has the focus; an open drop-down is a window of its own and closes first.
  auto* Escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Active while this window has the focus, so a dialog opened over it keeps Escape for itself.
  Escape->setContext(Qt::WindowShortcut);
  connect(Escape, &QShortcut::activated, this, [this] { Raise(Control::Window, FormEvent::Escape); });
  LayOut();
}

// Raises FocusLost when the focus leaves a whole list, not when it moves between the list's parts.
// Now is null when the focus leaves the program, which counts as leaving too.
void QtFormView::FocusMoved(QWidget* Old, QWidget* Now) {
  // A list's field and its drop-down (a window of its own) count as the list.
  auto Within = [](QWidget* Widget, QWidget* List) {
    for (QWidget* At = Widget; At; At = At->parentWidget())
      if (At == List) return true;
    return false;
  };
  for (Control Id : {Control::Version, Control::Level}) {
    QComboBox* Combo = List(Id);
    // The view is still visible while the drop-down is open, and the user has not finished with
    // the list then.
    if (Within(Old, Combo) && !Within(Now, Combo) && !Combo->view()->isVisible()) Raise(Id, FormEvent::FocusLost);
  }
}

// LayOut needs every control in FWidgets. The resize in the constructor comes before Build, but Qt
// holds the event of a hidden window back until it is shown.
void QtFormView::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  LayOut();
}

// Places each control anew from its design and the current client size, so repeated calls do not
// add up. A label's width also depends on its text, which is why SetText calls this for labels.
void QtFormView::LayOut() {
  for (const ControlDesign& Design : ControlTable()) {
    ControlRect Place = PlaceControl(Design, width(), height());
    QWidget* Widget = FWidgets.at(Design.Id);
    if (Design.Kind == ControlKind::Label) Place = FitLabelToText(Design, Place, Widget->sizeHint().width());
    Widget->setGeometry(Place.Left, Place.Top, Place.Width, Place.Height);
  }
}

void QtFormView::ShowCentred() {
  // Shown before it is measured, because the frame around the client area is known only once the
  // window exists on the screen.
  show();
  if (const QScreen* Screen = screen()) {
    // On a screen too low for the design, the window starts as high as the screen's free area,
    // its preview and memo smaller, never below its minimum.
    const QRect Free = Screen->availableGeometry();
    // The title bar and borders: a frame 830 high around a client height of 800 gives 30. With 700
    // free, the client height becomes 670.
    const int Frames = frameGeometry().height() - height();
    if (frameGeometry().height() > Free.height()) resize(width(), std::max(Free.height() - Frames, minimumHeight()));
    QRect Frame = frameGeometry();
    Frame.moveCenter(Free.center());
    // A window higher than the free area would be centred with its title bar above the top edge,
    // out of reach; the larger value keeps it visible.
    move(Frame.left(), std::max(Frame.top(), Free.top()));
  }
}

void QtFormView::Raise(Control Sender, FormEvent Event) {
  // Without a sink the event is dropped, not kept for later.
  if (FSink) FSink->OnEvent(Sender, Event);
}

// The cast is unchecked: Id must belong to a combo box of the design table. An id that has no
// widget makes at throw.
QComboBox* QtFormView::List(Control Id) const { return static_cast<QComboBox*>(FWidgets.at(Id)); }

const std::u16string& QtFormView::MemoText() const { return FMemo->Text(); }

void QtFormView::SetMemoText(std::u16string Text) {
  // The same text raises no event, so setting the memo to what it already holds does not start the
  // work that follows a change.
  if (Text == MemoText()) return;
  FSettingMemo = true;
  FMemo->SetText(std::move(Text));
  FSettingMemo = false;
  Raise(Control::Text, FormEvent::TextChanged);
}

void QtFormView::ClearItems(Control Id) {
  const QSignalBlocker Blocker(List(Id));
  List(Id)->clear();
}

void QtFormView::AddItem(Control Id, const std::u16string& Item) {
  const QSignalBlocker Blocker(List(Id));
  // The first item added to an empty list becomes the current one. After ClearItems and a refill,
  // index 0 is selected until SetSelectedIndex says otherwise.
  List(Id)->addItem(ToQt(Item));
}

int QtFormView::ItemCount(Control Id) const { return List(Id)->count(); }

int QtFormView::SelectedIndex(Control Id) const { return List(Id)->currentIndex(); }

void QtFormView::SetSelectedIndex(Control Id, int Index) {
  QComboBox* Combo = List(Id);
  const QSignalBlocker Blocker(Combo);
  // An index outside the list selects nothing: with 40 items, 39 is the last valid one and 40
  // becomes -1, which also empties an editable list's field.
  Combo->setCurrentIndex(Index >= 0 && Index < Combo->count() ? Index : -1);
  // As a native list does: the whole text selected, so the user's next key replaces it.
  if (Combo->lineEdit() && Combo->hasFocus()) Combo->lineEdit()->selectAll();
}

std::u16string QtFormView::ListText(Control Id) const { return FromQt(List(Id)->currentText()); }

// Runs after each edit the user makes in a list's field. The blocked part brings item and field
// into their final state first; the sink then gets one TextChanged and can read both.
void QtFormView::ListEdited(Control Id, const QString& Typed) {
  QComboBox* Combo = List(Id);
  {
    const QSignalBlocker Blocker(Combo);
    std::vector<std::u16string> Items;
    for (int I = 0; I < Combo->count(); ++I) Items.push_back(FromQt(Combo->itemText(I)));
    const int Match = CompletedItem(Items, FromQt(Typed));
    // Writes the matched item's whole text into the field, or empties it for -1. If "1" was typed
    // and "10" matched, the field reads "10" and the selection below starts at 1 with length 1,
    // the "0".
    Combo->setCurrentIndex(Match);
    if (Match >= 0) {
      // The completed part stays selected, so the next key replaces it.
      Combo->lineEdit()->setSelection(Typed.size(), Combo->currentText().size() - Typed.size());
    } else {
      // Puts back what the line above emptied. Text set by the program emits no textEdited, so
      // this does not call ListEdited again.
      Combo->setEditText(Typed);
    }
  }
  Raise(Id, FormEvent::TextChanged);
}

std::u16string QtFormView::Text(Control Id) const {
  QWidget* Widget = FWidgets.at(Id);
  if (auto* Label = qobject_cast<QLabel*>(Widget)) return FromQt(Label->text());
  if (auto* Edit = qobject_cast<QLineEdit*>(Widget)) return FromQt(Edit->text());
  // Covers push buttons and check boxes alike. The memo, the lists, the image and the progress bar
  // fall through to an empty text; MemoText and ListText read the first two.
  if (auto* Button = qobject_cast<QAbstractButton*>(Widget)) return FromQt(Button->text());
  return {};
}

std::u16string QtFormView::ToolTip(Control Id) const { return FromQt(FWidgets.at(Id)->toolTip()); }

void QtFormView::SetToolTip(Control Id, const std::u16string& Text) { FWidgets.at(Id)->setToolTip(ToQt(Text)); }

void QtFormView::SetText(Control Id, const std::u16string& Text) {
  QWidget* Widget = FWidgets.at(Id);
  if (auto* Label = qobject_cast<QLabel*>(Widget)) {
    Label->setText(ToQt(Text));
    LayOut();
  } else if (auto* Edit = qobject_cast<QLineEdit*>(Widget)) {
    Edit->setText(ToQt(Text));
    // A text longer than the box shows its start, as a native box does, not its end.
    Edit->setCursorPosition(0);
  } else if (auto* Button = qobject_cast<QAbstractButton*>(Widget)) Button->setText(ToQt(Text));
}

bool QtFormView::IsChecked(Control Box) const { return static_cast<QCheckBox*>(FWidgets.at(Box))->isChecked(); }

void QtFormView::SetChecked(Control Box, bool Checked) {
  auto* Widget = static_cast<QCheckBox*>(FWidgets.at(Box));
  const QSignalBlocker Blocker(Widget);
  Widget->setChecked(Checked);
}

// Copies row by row into Qt's 32-bit format, whose top byte must be FF, hence the OR on each
// pixel. A bitmap without pixels gives a null image, which paintEvent leaves undrawn.
void QtFormView::ShowBitmap(const TBitmap& Bitmap) {
  QImage Image(Bitmap.Width(), Bitmap.Height(), QImage::Format_RGB32);
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
    for (int X = 0; X < Bitmap.Width(); ++X) Line[X] = 0xFF000000u | Bitmap.Pixel(X, Y);
  }
  FImage->Show(Image);
}

void QtFormView::ClearImage() { FImage->Clear(); }

void QtFormView::ShowImageMessage(const std::u16string& Message) { FImage->ShowMessage(ToQt(Message)); }

void QtFormView::SetProgressMaximum(int Maximum) { FProgress->setMaximum(Maximum); }

void QtFormView::SetProgressPosition(int Position) { FProgress->setValue(Position); }

// Handlers run inside this call, so the caller's state can change before it returns. During long
// work this is also where a waiting Escape key reaches eventFilter.
void QtFormView::ProcessMessages() { QCoreApplication::processEvents(); }

void QtFormView::ShowError(const std::u16string& Message) { ShowErrorBox(this, ToQt(Message)); }

std::optional<OpenFileAnswer> QtFormView::AskOpenFile(const OpenFileRequest& Request) {
  QStringList Filters;
  for (const FileKind& Kind : Request.Kinds) {
    QStringList Patterns;
    for (const std::u16string& Pattern : Kind.Patterns) Patterns << ToQt(Pattern);
    // Qt reads the patterns from the brackets, separated by spaces, as in "Name (*.a *.b)".
    Filters << ToQt(Kind.Name) + QStringLiteral(" (") + Patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
  }
  const std::filesystem::path& Folder = Request.Folder;
  QFileDialog Dialog(this, ToQt(Request.Title),
                     Folder.empty() ? QString() : QString::fromStdU16String(Folder.u16string()));
  Dialog.setFileMode(QFileDialog::ExistingFile);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setNameFilters(Filters);
  // Any other Kind leaves the first filter selected.
  if (Request.Kind >= 0 && Request.Kind < Filters.size()) Dialog.selectNameFilter(Filters[Request.Kind]);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString File = Dialog.selectedFiles().first();
  // The answer gives the filter in use as an index into Request.Kinds, since Filters has the same
  // order. One that is not found (-1) counts as 0.
  return OpenFileAnswer{std::filesystem::path(File.toStdU16String()),
                        std::max(0, static_cast<int>(Filters.indexOf(Dialog.selectedNameFilter())))};
}

bool QtFormView::AskYesNo(const std::u16string& Question) {
  QMessageBox Box(QMessageBox::Question, QApplication::applicationName(), ToQt(Question),
                  QMessageBox::Yes | QMessageBox::No, this);
  // Both Enter on the untouched box and Escape or closing it answer No, so Yes takes a deliberate
  // choice.
  Box.setDefaultButton(QMessageBox::No);
  Box.setEscapeButton(QMessageBox::No);
  return Box.exec() == QMessageBox::Yes;
}

void QtFormView::BringToFront() {
  // raise and activateWindow do not restore a minimised window, so this comes first.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  FMemo->setFocus(Qt::ActiveWindowFocusReason);
}

void QtFormView::WatchForCancel(bool Watch) {
  // Reset on each call, also when Watch stays the same: read the result before switching the watch
  // off, or it is lost.
  FCancelled = false;
  if (Watch == FWatching) return;
  FWatching = Watch;
  // A filter on the application sees the events of all its objects, so the key is noticed
  // whichever control has the focus.
  if (Watch) qApp->installEventFilter(this);
  else qApp->removeEventFilter(this);
}

bool QtFormView::eventFilter(QObject* Watched, QEvent* Event) {
  if (FWatching && Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
    FCancelled = true;
    // The key ends here and does not reach the control. FCancelled stays set until the next
    // WatchForCancel.
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

}  // namespace orvane
