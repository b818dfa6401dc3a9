#pragma once
// MemoryFormView: the window held in memory, for tests. It keeps the event rules of FormView,
// records what is shown, and acts for a user: typing, picking, clicking.

#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "form_view.h"
#include "window_rules.h"

namespace orvane {

class MemoryFormView : public FormView {
public:
  // The controls as the control table describes them.
  MemoryFormView();

  void SetEventSink(FormEventSink* Sink) override { FSink = Sink; }
  const std::u16string& MemoText() const override { return FMemoText; }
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
  void SetToolTip(Control Id, const std::u16string& Text) override { FToolTips[Id] = Text; }
  bool IsChecked(Control Box) const override;
  void SetChecked(Control Box, bool Checked) override;
  void ShowBitmap(const TBitmap& Bitmap) override;
  void ClearImage() override;
  void ShowImageMessage(const std::u16string& Message) override;
  void SetProgressMaximum(int Maximum) override { FProgressMaximum = Maximum; }
  void SetProgressStep(int Step) override { FProgressStep = Step; }
  void SetProgressPosition(int Position) override { FProgressPosition = Position; }
  void ProcessMessages() override;
  void ShowError(const std::u16string& Message) override { FErrors.push_back(Message); }
  std::optional<OpenFileAnswer> AskOpenFile(const OpenFileRequest& Request) override;
  bool AskYesNo(const std::u16string& Question) override;
  void WatchForCancel(bool Watch) override;
  bool CancelRequested() override { return FCancelled; }
  void BringToFront() override;

  // What the user answers: the file dialog picks File with the kind Kind (-1: the kind the
  // dialog opened with), or is cancelled when File is empty; the question is answered Yes or No.
  void AnswerOpenFile(std::filesystem::path File, int Kind = -1);
  void AnswerQuestion(bool Yes) { FYes = Yes; }
  // The next questions are answered these ways in turn, the later ones as AnswerQuestion says.
  void AnswerNextQuestions(const std::vector<bool>& Answers) { FNextAnswers.assign(Answers.begin(), Answers.end()); }
  // While cancelling is watched, the user presses Escape once the messages have been processed
  // that many times more; 0: never.
  void PressEscapeAfter(int Messages) { FEscapeAfter = Messages; }
  // The requests the file dialog and the questions were opened with.
  const std::vector<OpenFileRequest>& OpenFileRequests() const { return FOpenFileRequests; }
  const std::vector<std::u16string>& Questions() const { return FQuestions; }
  void ClearQuestions() { FQuestions.clear(); }

  // What a user does.
  void TypeIntoMemo(const std::u16string& Text);
  void PickItem(Control List, int Index);
  void TypeIntoList(Control List, const std::u16string& Text);
  // Types keys into a list's field one after another: each replaces the field's selection.
  void TypeKeysIntoList(Control List, const std::u16string& Keys);
  // Types into a text box, cut to its character limit.
  void TypeIntoEdit(Control Id, const std::u16string& Text);
  // Clicks a button, or a check box, which turns it on or off.
  void Click(Control Button);
  // The keys of a dialog: Tab (Shift+Tab when Backward) moves the focus along the tab order,
  // Enter presses a focused button, Escape raises Escape from the window.
  enum class Key { Tab, ShiftTab, Enter, Escape };
  void Press(Key Pressed);
  Control Focused() const { return FFocused; }
  // How often the window was brought in front of the other programs'.
  int TimesBroughtToFront() const { return FBroughtToFront; }
  // Moves the focus; a list it leaves raises FocusLost.
  void SetFocus(Control Id);

  // The window's geometry, in design pixels: the client area is resized as dragging the frame
  // would (never below the design), and each control stands where the layout rules put it, a
  // label as wide as its text (estimated from its characters, the fonts being unknown here).
  ClientSize ResizeClient(int Width, int Height);
  ControlRect Place(Control Id) const;
  // Whether a label shows its whole text in its place, estimated as Place estimates widths.
  bool ShowsWholeText(Control Label) const;

  // What is shown.
  const std::optional<TBitmap>& Image() const { return FImage; }
  // The message the preview image shows in place of a picture; empty when none.
  const std::u16string& ImageMessage() const { return FImageMessage; }
  int ImagesShown() const { return FImagesShown; }
  int ImageClears() const { return FImageClears; }
  const std::vector<std::u16string>& Errors() const { return FErrors; }
  int ProgressMaximum() const { return FProgressMaximum; }
  int ProgressStep() const { return FProgressStep; }
  int ProgressPosition() const { return FProgressPosition; }
  int MessagesProcessed() const { return FMessagesProcessed; }
  // How often each kind of event reached the sink.
  int EventCount(Control Sender, FormEvent Event) const;

private:
  struct ListState {
    std::vector<std::u16string> Items;
    int Selected = -1;
    std::u16string Text;
    std::size_t SelectionStart = 0;  // the selected part of Text: [SelectionStart, end)
  };
  ListState& List(Control Id);
  const ListState& List(Control Id) const;
  void Raise(Control Sender, FormEvent Event);

  FormEventSink* FSink = nullptr;
  std::u16string FMemoText;
  std::map<Control, ListState> FLists;
  std::map<Control, std::u16string> FTexts;
  std::map<Control, std::u16string> FToolTips;
  std::map<Control, bool> FChecked;
  std::optional<TBitmap> FImage;
  std::u16string FImageMessage;
  int FImagesShown = 0;
  int FImageClears = 0;
  std::vector<std::u16string> FErrors;
  int FProgressMaximum = 100;
  int FProgressStep = 10;
  int FProgressPosition = 0;
  int FMessagesProcessed = 0;
  std::filesystem::path FOpenFile;
  int FOpenFileKind = -1;
  bool FYes = false;
  std::deque<bool> FNextAnswers;
  std::vector<OpenFileRequest> FOpenFileRequests;
  std::vector<std::u16string> FQuestions;
  bool FWatching = false;
  bool FCancelled = false;
  int FEscapeAfter = 0;
  int FMessagesWatched = 0;
  std::map<std::pair<Control, FormEvent>, int> FEvents;
  Control FFocused;
  int FBroughtToFront = 0;
  ClientSize FClient;
};

}  // namespace orvane
