#include "qt_text_controls.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace orvane {

namespace {

constexpr char16_t ParagraphSeparator = 0x2029;
// How a U+2029 shows in the memo, and the property that tells it from a typed pilcrow.
constexpr QChar ParagraphMark(0x00B6);
constexpr int ParagraphProperty = QTextFormat::UserProperty + 29;

bool IsLineBreak(QChar C) { return C == u'\r' || C == u'\n'; }

}  // namespace

std::u16string MemoEdit::TextBetween(int From, int To) const {
  std::u16string Text;
  const QTextDocument* Document = document();
  for (QTextBlock Block = Document->findBlock(From); Block.isValid() && Block.position() <= To; Block = Block.next()) {
    if (Block.position() > From) Text += u"\r\n";
    for (QTextBlock::iterator It = Block.begin(); !It.atEnd(); ++It) {
      const QTextFragment Fragment = It.fragment();
      const int Start = std::max(From, Fragment.position());
      const int End = std::min(To, Fragment.position() + Fragment.length());
      if (Start >= End) continue;
      std::u16string Piece = Fragment.text().mid(Start - Fragment.position(), End - Start).toStdU16String();
      if (Fragment.charFormat().boolProperty(ParagraphProperty))
        for (char16_t& C : Piece)
          if (C == ParagraphMark) C = ParagraphSeparator;
      Text += Piece;
    }
  }
  return Text;
}

void MemoEdit::TypePlain() {
  QTextCursor Cursor = textCursor();
  if (!Cursor.charFormat().boolProperty(ParagraphProperty)) return;
  // With a selection the format would go to the selected text, so the selection goes first.
  if (Cursor.hasSelection()) {
    Cursor.removeSelectedText();
    setTextCursor(Cursor);
  }
  setCurrentCharFormat(QTextCharFormat());
}

void MemoEdit::keyPressEvent(QKeyEvent* Event) {
  if (!Event->text().isEmpty()) TypePlain();
  QPlainTextEdit::keyPressEvent(Event);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* Event) {
  if (!Event->commitString().isEmpty() || !Event->preeditString().isEmpty()) TypePlain();
  QPlainTextEdit::inputMethodEvent(Event);
}

std::u16string MemoEdit::Text() const { return TextBetween(0, document()->characterCount() - 1); }

void MemoEdit::Insert(QTextCursor& Cursor, const std::u16string& Text) {
  QString Lines = QString::fromStdU16String(Text);
  Lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  const QTextCharFormat Plain;
  QTextCharFormat Marked;
  Marked.setProperty(ParagraphProperty, true);
  Marked.setForeground(QColor(0x80, 0x80, 0x80));
  Cursor.beginEditBlock();
  const QStringList Pieces = Lines.split(QChar(ParagraphSeparator));
  for (qsizetype I = 0; I < Pieces.size(); ++I) {
    if (I > 0) Cursor.insertText(QString(ParagraphMark), Marked);
    if (!Pieces[I].isEmpty()) Cursor.insertText(Pieces[I], Plain);
  }
  Cursor.endEditBlock();
}

void MemoEdit::SetText(const std::u16string& Text) {
  setPlainText(QString());
  QTextCursor Cursor(document());
  Insert(Cursor, Text);
  document()->clearUndoRedoStacks();
  moveCursor(QTextCursor::Start);
}

QMimeData* MemoEdit::createMimeDataFromSelection() const {
  const QTextCursor Cursor = textCursor();
  QString Text = QString::fromStdU16String(TextBetween(Cursor.selectionStart(), Cursor.selectionEnd()));
  auto* Data = new QMimeData();
  Data->setText(Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  return Data;
}

void MemoEdit::insertFromMimeData(const QMimeData* Source) {
  if (Source == nullptr || !Source->hasText()) return;
  QTextCursor Cursor = textCursor();
  Insert(Cursor, Source->text().toStdU16String());
  setTextCursor(Cursor);
  ensureCursorVisible();
}

QValidator::State FirstLineValidator::validate(QString& Input, int& Position) const {
  qsizetype Break = 0;
  while (Break < Input.size() && !IsLineBreak(Input[Break])) ++Break;
  if (Break == Input.size()) return Acceptable;
  // The box held no line break before: every one came with the text just put in, which ends at
  // the cursor. Keep what stood before it, its first line and what stood after it.
  const qsizetype After = std::max<qsizetype>(Position, Break);
  qsizetype Rest = After;
  while (Rest < Input.size() && !IsLineBreak(Input[Rest])) ++Rest;
  Input = Input.left(Break) + Input.mid(After, Rest - After);
  Position = static_cast<int>(Break);
  return Acceptable;
}

}  // namespace orvane
