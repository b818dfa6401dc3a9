#pragma once
// The text controls of the Qt window, made to keep the user's text as a Windows edit control
// keeps it: the memo holds every character it is given, and a one-line box takes only the
// first line of a paste or drop.

#include <QPlainTextEdit>
#include <QValidator>

#include <string>

namespace orvane {

// Memo1. QPlainTextEdit's own plain text turns U+00A0 into a blank and U+2028 and U+2029 into
// line breaks; this memo gives back exactly the text it was given, typed or pasted. A U+2029
// is shown as a marked pilcrow, since the document would take it for a line break.
class MemoEdit : public QPlainTextEdit {
public:
  explicit MemoEdit(QWidget* Parent) : QPlainTextEdit(Parent) {}

  // The whole text, lines joined by CR LF.
  std::u16string Text() const;
  // Replaces the text; CR LF, CR and LF each start a new line.
  void SetText(const std::u16string& Text);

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
};

// Edit2 and Edit3: a paste or drop that holds line breaks keeps only its first line, and the
// box never holds a line break.
class FirstLineValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& Input, int& Position) const override;
};

}  // namespace orvane
