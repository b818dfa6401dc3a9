#pragma once
// QtFormView: the main window built with Qt Widgets from the control table, as a FormView.

#include <QIcon>
#include <QImage>
#include <QWidget>

#include <map>
#include <optional>

#include "app/form_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace orvane {

class MemoEdit;

// The preview image: the picture enlarged by whole pixels per module and centred in the box,
// without smoothing, so modules stay sharp and even.
class PreviewImage : public QWidget {
public:
  explicit PreviewImage(QWidget* Parent) : QWidget(Parent) {}
  void Show(const QImage& Image);
  void Clear();
  // A message in place of a picture, wrapped to the box.
  void ShowMessage(const QString& Message);
  bool HasImage() const { return FHasImage; }
  const QString& Message() const { return FMessage; }
  const QImage& Image() const { return FImage; }

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  QImage FImage;
  bool FHasImage = false;
  QString FMessage;
};

class QtFormView : public QWidget, public FormView {
public:
  QtFormView();
  // Stops the focus notifications before the controls go.
  ~QtFormView() override;

  void SetEventSink(FormEventSink* Sink) override { FSink = Sink; }
  const std::u16string& MemoText() const override;
  void SetMemoText(std::u16string Text) override;
  void ClearItems(Control List) override;
  void AddItem(Control List, const std::u16string& Item) override;
  int ItemCount(Control List) const override;
  int SelectedIndex(Control List) const override;
  void SetSelectedIndex(Control List, int Index) override;
  std::u16string ListText(Control List) const override;
  std::u16string Text(Control Id) const override;
  void SetText(Control Id, const std::u16string& Text) override;
  std::u16string ToolTip(Control Id) const override;
  void SetToolTip(Control Id, const std::u16string& Text) override;
  bool IsChecked(Control Box) const override;
  void SetChecked(Control Box, bool Checked) override;
  void ShowBitmap(const TBitmap& Bitmap) override;
  void ClearImage() override;
  void ShowImageMessage(const std::u16string& Message) override;
  void SetProgressMaximum(int Maximum) override;
  void SetProgressStep(int Step) override { FProgressStep = Step; }
  void SetProgressPosition(int Position) override;
  void ProcessMessages() override;
  void ShowError(const std::u16string& Message) override;
  std::optional<OpenFileAnswer> AskOpenFile(const OpenFileRequest& Request) override;
  bool AskYesNo(const std::u16string& Question) override;
  void WatchForCancel(bool Watch) override;
  bool CancelRequested() override { return FCancelled; }
  void BringToFront() override;

  // The control's widget, for the frontend's own use and for tests.
  QWidget* Widget(Control Id) const { return FWidgets.at(Id); }
  QComboBox* List(Control Id) const;
  PreviewImage* Image() const { return FImage; }

  // Opens the window centred on its screen.
  void ShowCentred();

protected:
  void resizeEvent(QResizeEvent* Event) override;
  // While cancelling is watched, Escape anywhere in the application asks to cancel.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void Build();
  // Places every control by its anchors for the window's current size.
  void LayOut();
  void Raise(Control Sender, FormEvent Event);
  // Typing into a list: the field completes to the first item that begins with the text, and a
  // text that begins no item leaves the list without a selection.
  void ListEdited(Control Id, const QString& Typed);
  // The application's focus moved from Old to Now: a list that lost it raises FocusLost.
  void FocusMoved(QWidget* Old, QWidget* Now);

  FormEventSink* FSink = nullptr;
  std::map<Control, QWidget*> FWidgets;
  MemoEdit* FMemo = nullptr;
  PreviewImage* FImage = nullptr;
  QProgressBar* FProgress = nullptr;
  int FProgressStep = 10;
  bool FSettingMemo = false;
  bool FWatching = false;
  bool FCancelled = false;
};

// The program's icon.
QIcon ProgramIcon();

// The toolkit's standard error box.
void ShowErrorBox(QWidget* Parent, const QString& Message);

}  // namespace orvane
