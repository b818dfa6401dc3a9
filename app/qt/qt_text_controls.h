#pragma once
// The text controls of the Qt window, made to keep the user's text as a Windows edit control
// keeps it: the memo holds every character it is given, and a one-line box takes only the
// first line of a paste or drop.

#include <QPlainTextEdit>
#include <QValidator>

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The memo (Text). QPlainTextEdit's own plain text turns U+00A0 into a blank, U+2028 and U+2029 into
// line breaks and U+FDD0 and U+FDD1 (its frame marks) into paragraph breaks; this memo gives back
// exactly the text it was given, typed or pasted. A U+2029 is shown as a marked pilcrow, U+FDD0
// and U+FDD1 as marked replacement characters, since the document would take them for breaks.
//
// The widget lays out a wrapped line in a time that grows with the square of its length, so a
// text too large to lay out at once (a line of more than 10,000 characters, more than 500,000
// characters, more than 1,000 marked characters) is held whole but shown only in part,
// read-only, under a notice that says so. Selecting all and typing, pasting, cutting or deleting
// replaces it; Text() always gives the whole text.
class MemoEdit : public QPlainTextEdit {
public:
  explicit MemoEdit(QWidget* Parent);

  // The whole text, lines joined by CR LF; read from the document once after each change.
  const std::u16string& Text() const;
  // Replaces the text; CR LF, CR and LF each start a new line.
  void SetText(std::u16string Text);
  // True while the text is too large to show whole and is shown in part.
  bool ShowsPart() const { return FHeld.has_value(); }

  // Whether the widget lays the text out at once.
  static bool ShowsWhole(std::u16string_view Text);

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  QMimeData* createMimeDataFromSelection() const override;
  void insertFromMimeData(const QMimeData* Source) override;

private:
  // Typed text would take the format of the character before it: after a U+2029, a typed
  // pilcrow would become one. Typing starts from the plain format instead.
  void TypePlain();
  // The exact text between two positions of the document.
  std::u16string TextBetween(int From, int To) const;
  static void Insert(QTextCursor& Cursor, const std::u16string& Text);
  // Fills the document with the text, without undo steps and without the changed signal.
  void Fill(const std::u16string& Text);
  // True when the user's selection covers all that is shown.
  bool WholeSelected() const;
  // The user replaced the text shown in part with Text (possibly empty): shows it and tells.
  void ReplaceWith(const std::u16string& Text);

  // The whole text while only a part of it is shown.
  std::optional<std::u16string> FHeld;
  // The document's text as Text() read it last; stale once the document changed.
  mutable std::u16string FShownText;
  mutable bool FShownTextStale = true;
};

// The block name and scale boxes: a paste or drop that holds line breaks keeps only its first line, and the
// box never holds a line break.
class FirstLineValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& Input, int& Position) const override;
};

}  // namespace orvane
