#pragma once
// FormView: everything the window logic asks of a toolkit, so that the logic runs the same
// behind Qt, native Windows controls or an in-memory window in tests.
//
// Every implementation keeps these rules, on which the window logic depends:
// - Replacing the memo's text raises TextChanged for the memo (Text) only when the new text differs from
//   the old; every edit by the user raises it.
// - A list raises SelectionChanged when the user picks an item, TextChanged when the user edits
//   its text field and FocusLost when the keyboard focus leaves it. Setting its selected index
//   from the program raises nothing and selects the field's whole text; the user's typing never
//   has its text selected by the view.
// - Text typed into a list that begins no item leaves it without a selected item (index -1);
//   setting the index to -1 or past the last item does the same.
// - A list the user picks from only (PickOnly) raises SelectionChanged when the user picks an
//   item, with the mouse or the keys; it has no text of its own beside its item.
// - A text box raises TextChanged at each edit by the user; setting the text of a text box or
//   label from the program raises nothing.
// - A check box raises Clicked when the user turns it on or off; setting it from the program
//   raises nothing.
// - Escape pressed anywhere in the window raises Escape from the window (Control::Window),
//   unless an open drop-down takes it to close; it never closes the window.
// - An exception that leaves an event handler reaches the sink, never the toolkit's loop.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bitmap.h"
#include "control_table.h"

namespace orvane {

enum class FormEvent { TextChanged, SelectionChanged, Clicked, FocusLost, Escape };

// Receives the events of the controls; the window logic implements it.
class FormEventSink {
public:
  virtual ~FormEventSink() = default;
  virtual void OnEvent(Control Sender, FormEvent Event) = 0;
};

// A choice of file types in the dialog for opening a file: its name and its patterns ("*.csv").
struct FileKind {
  std::u16string Name;
  std::vector<std::u16string> Patterns;
};

struct OpenFileRequest {
  std::u16string Title;
  // Where the dialog starts; empty or missing: where the system starts it.
  std::filesystem::path Folder;
  std::vector<FileKind> Kinds;
  // The kind chosen when the dialog opens.
  int Kind = 0;
};

// The file the user picked and the kind chosen in the dialog at the time.
struct OpenFileAnswer {
  std::filesystem::path File;
  int Kind = 0;
};

class FormView {
public:
  virtual ~FormView() = default;

  // Where the controls' events go; null stops them.
  virtual void SetEventSink(FormEventSink* Sink) = 0;

  // The memo (Text): the whole text, lines joined by CR LF. The text may be tens of megabytes: it is
  // given by reference, held by the view, and changes with the memo (an edit, SetMemoText, a
  // message handled), so a caller that keeps it copies it. SetMemoText takes the text over.
  virtual const std::u16string& MemoText() const = 0;
  virtual void SetMemoText(std::u16string Text) = 0;

  // The lists.
  virtual void ClearItems(Control List) = 0;
  virtual void AddItem(Control List, const std::u16string& Item) = 0;
  virtual int ItemCount(Control List) const = 0;
  virtual int SelectedIndex(Control List) const = 0;
  virtual void SetSelectedIndex(Control List, int Index) = 0;
  // The text shown in the list's field.
  virtual std::u16string ListText(Control List) const = 0;

  // Text boxes and labels.
  virtual std::u16string Text(Control Id) const = 0;
  virtual void SetText(Control Id, const std::u16string& Text) = 0;
  // The text shown when the pointer rests on a control: where a label shows a shortened text,
  // the whole one. Empty: none.
  virtual std::u16string ToolTip(Control Id) const = 0;
  virtual void SetToolTip(Control Id, const std::u16string& Text) = 0;

  // Check boxes.
  virtual bool IsChecked(Control Box) const = 0;
  virtual void SetChecked(Control Box, bool Checked) = 0;

  // The preview image: shows a copy of the bitmap stretched to the box, or nothing, or a message in place
  // of a picture (until the next bitmap or clear).
  virtual void ShowBitmap(const TBitmap& Bitmap) = 0;
  virtual void ClearImage() = 0;
  virtual void ShowImageMessage(const std::u16string& Message) = 0;

  // The progress bar.
  virtual void SetProgressMaximum(int Maximum) = 0;
  virtual void SetProgressStep(int Step) = 0;
  virtual void SetProgressPosition(int Position) = 0;

  // Lets the toolkit handle the messages waiting for it.
  virtual void ProcessMessages() = 0;
  // The toolkit's standard error box.
  virtual void ShowError(const std::u16string& Message) = 0;

  // The system's dialog for opening a file; nothing when the user cancels it.
  virtual std::optional<OpenFileAnswer> AskOpenFile(const OpenFileRequest& Request) = 0;
  // The toolkit's question box with Yes and No, No the default answer; true for Yes.
  virtual bool AskYesNo(const std::u16string& Question) = 0;
  // From WatchForCancel(true) until WatchForCancel(false), Escape pressed in the window (while
  // the messages are processed) makes CancelRequested true; watching anew starts at false.
  virtual void WatchForCancel(bool Watch) = 0;
  virtual bool CancelRequested() = 0;
  // Brings the window in front of the other programs' and gives the memo the keyboard: the
  // user comes back from working in the CAD to type.
  virtual void BringToFront() = 0;
};

}  // namespace orvane
