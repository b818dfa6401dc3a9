#include "qt_text_controls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "app/memo_shown_in_part.h"
#include "platform/text_encoding.h"

namespace orvane {

namespace {

// Characters the document would take for breaks, each shown as a stand-in whose format keeps the
// character itself.
constexpr char16_t ParagraphSeparator = 0x2029;
constexpr char16_t FrameStart = 0xFDD0, FrameEnd = 0xFDD1;
constexpr int MarkProperty = QTextFormat::UserProperty + 29;

bool IsMarked(char16_t C) { return C == ParagraphSeparator || C == FrameStart || C == FrameEnd; }
QChar StandIn(char16_t C) { return C == ParagraphSeparator ? QChar(0x00B6) : QChar(0xFFFD); }

bool IsLineBreak(QChar C) { return C == u'\r' || C == u'\n'; }

// The text with every line break as CR LF, read straight from the QString's characters.
std::u16string LinesOf(const QString& Text) {
  return platform::NormalizeLineBreaks(std::u16string_view(reinterpret_cast<const char16_t*>(Text.constData()),
                                                           static_cast<std::size_t>(Text.size())));
}

// The limits of what the memo shows whole (measured on the 2-core build machine: a wrapped line of
// 10,000 characters lays out in some 50 ms, of 100,000 in 2.6 s; 1 MB of short lines in 0.15 s).
constexpr MemoShownWhole ShownWhole{10000, 500000};
constexpr std::size_t MostShownMarks = 1000;
constexpr std::size_t MostShownCharacters = ShownWhole.MostCharacters;
// How much of a text too large to show whole is shown.
constexpr std::size_t ShownPart = 10000;

// What the memo shows of a text too large to show whole: the notice, then its beginning, whose
// marks past the most it shows stand as replacement characters.
std::u16string PartShownMarked(const std::u16string& Text) {
  std::u16string Shown = PartShown(Text, ShownPart);
  std::size_t Marks = 0;
  for (char16_t& C : Shown)
    if (IsMarked(C) && ++Marks > MostShownMarks) C = 0xFFFD;
  return Shown;
}

}  // namespace

MemoEdit::MemoEdit(QWidget* Parent) : QPlainTextEdit(Parent) {
  // Connected first, so that whoever the change is announced to reads the new text; the
  // document's own signal covers changes made while this widget's signals are blocked.
  connect(this, &QPlainTextEdit::textChanged, this, [this] { FShownTextStale = true; });
  connect(document(), &QTextDocument::contentsChanged, this, [this] { FShownTextStale = true; });
}

bool MemoEdit::ShowsWhole(std::u16string_view Text) {
  return orvane::ShowsWhole(Text, ShownWhole) &&
         static_cast<std::size_t>(std::count_if(Text.begin(), Text.end(), IsMarked)) <= MostShownMarks;
}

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
      const QTextCharFormat Format = Fragment.charFormat();
      if (Format.hasProperty(MarkProperty)) {
        const char16_t Marked = static_cast<char16_t>(Format.intProperty(MarkProperty));
        for (char16_t& C : Piece)
          if (C == StandIn(Marked)) C = Marked;
      }
      Text += Piece;
    }
  }
  return Text;
}

void MemoEdit::TypePlain() {
  QTextCursor Cursor = textCursor();
  if (!Cursor.charFormat().hasProperty(MarkProperty)) return;
  // With a selection the format would go to the selected text, so the selection goes first.
  if (Cursor.hasSelection()) {
    Cursor.removeSelectedText();
    setTextCursor(Cursor);
  }
  setCurrentCharFormat(QTextCharFormat());
}

bool MemoEdit::WholeSelected() const {
  const QTextCursor Cursor = textCursor();
  return Cursor.selectionStart() == 0 && Cursor.selectionEnd() >= document()->characterCount() - 1;
}

void MemoEdit::ReplaceWith(const std::u16string& Text) {
  SetText(Text);
  if (!FHeld) moveCursor(QTextCursor::End);
  emit textChanged();
}

void MemoEdit::keyPressEvent(QKeyEvent* Event) {
  if (FHeld) {
    // Read-only: moving, selecting and copying work; an edit replaces the whole text or nothing.
    if (Event->matches(QKeySequence::SelectAll)) return selectAll();
    if (Event->matches(QKeySequence::Copy)) return copy();
    const QString Typed = Event->text();
    const bool Typing = !Typed.isEmpty() && (Typed[0] >= u' ' || Typed[0] == u'\r') && Typed[0] != QChar(0x7F);
    const bool Deleting = Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Delete;
    if (Event->matches(QKeySequence::Paste) || Event->matches(QKeySequence::Cut) || Typing || Deleting) {
      if (!WholeSelected()) return;
      if (Event->matches(QKeySequence::Paste)) {
        const QMimeData* Source = QGuiApplication::clipboard()->mimeData();
        ReplaceWith(Source != nullptr && Source->hasText() ? LinesOf(Source->text())
                                                           : std::u16string());
      } else if (Event->matches(QKeySequence::Cut)) {
        copy();
        ReplaceWith(u"");
      } else {
        ReplaceWith(Typing ? LinesOf(Typed) : std::u16string());
      }
      return;
    }
    QPlainTextEdit::keyPressEvent(Event);
    return;
  }
  if (!Event->text().isEmpty()) TypePlain();
  QPlainTextEdit::keyPressEvent(Event);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* Event) {
  if (FHeld) {
    if (!Event->commitString().isEmpty() && WholeSelected())
      ReplaceWith(LinesOf(Event->commitString()));
    Event->accept();
    return;
  }
  if (!Event->commitString().isEmpty() || !Event->preeditString().isEmpty()) TypePlain();
  QPlainTextEdit::inputMethodEvent(Event);
}

const std::u16string& MemoEdit::Text() const {
  if (FHeld) return *FHeld;
  if (FShownTextStale) {
    FShownText = TextBetween(0, document()->characterCount() - 1);
    FShownTextStale = false;
  }
  return FShownText;
}

void MemoEdit::Insert(QTextCursor& Cursor, const std::u16string& Text) {
  QString Lines = QString::fromStdU16String(Text);
  Lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  const QTextCharFormat Plain;
  Cursor.beginEditBlock();
  qsizetype Start = 0;
  for (qsizetype I = 0; I <= Lines.size(); ++I) {
    if (I < Lines.size() && !IsMarked(Lines[I].unicode())) continue;
    if (I > Start) Cursor.insertText(Lines.mid(Start, I - Start), Plain);
    if (I < Lines.size()) {
      QTextCharFormat Marked;
      Marked.setProperty(MarkProperty, static_cast<int>(Lines[I].unicode()));
      Marked.setForeground(QColor(0x80, 0x80, 0x80));
      Cursor.insertText(QString(StandIn(Lines[I].unicode())), Marked);
    }
    Start = I + 1;
  }
  Cursor.endEditBlock();
}

void MemoEdit::Fill(const std::u16string& Text) {
  const QSignalBlocker Quiet(this);
  setPlainText(QString());
  QTextCursor Cursor(document());
  Insert(Cursor, Text);
  document()->clearUndoRedoStacks();
  moveCursor(QTextCursor::Start);
  FShownTextStale = true;
}

void MemoEdit::SetText(std::u16string Text) {
  if (ShowsWhole(Text)) {
    FHeld.reset();
    setReadOnly(false);
    Fill(Text);
  } else {
    FHeld = std::move(Text);
    setReadOnly(true);
    // Read-only, the keyboard still moves, selects all and copies.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Fill(PartShownMarked(*FHeld));
  }
}

QMimeData* MemoEdit::createMimeDataFromSelection() const {
  const QTextCursor Cursor = textCursor();
  QString Text = QString::fromStdU16String(FHeld && WholeSelected() ? *FHeld
                                                                    : TextBetween(Cursor.selectionStart(), Cursor.selectionEnd()));
  auto* Data = new QMimeData();
  Data->setText(Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  return Data;
}

void MemoEdit::insertFromMimeData(const QMimeData* Source) {
  if (Source == nullptr || !Source->hasText() || FHeld) return;
  std::u16string Pasted = LinesOf(Source->text());
  QTextCursor Cursor = textCursor();
  constexpr std::size_t SmallPaste = 10000;
  if (Pasted.size() <= SmallPaste && ShowsWhole(Pasted) &&
      static_cast<std::size_t>(document()->characterCount()) + Pasted.size() <= MostShownCharacters) {
    Insert(Cursor, Pasted);
    setTextCursor(Cursor);
    ensureCursorVisible();
    if (ShowsWhole(Text())) return;
  }
  // A large paste builds the text once: through the cursor the widget would lay it out piece by
  // piece. A text too large to show whole is held and shown in part.
  // Where the cursor goes after the paste, for a text shown whole (which a paste too large to
  // show cannot be part of).
  const int Position = Pasted.size() > MostShownCharacters
                           ? 0
                           : Cursor.selectionStart() +
                                 static_cast<int>(Pasted.size() - std::count(Pasted.begin(), Pasted.end(), u'\r'));
  std::u16string Result;
  if (WholeSelected()) {
    Result = std::move(Pasted);
  } else if (Cursor.hasSelection() || Pasted.size() > SmallPaste) {
    Result = TextBetween(0, Cursor.selectionStart());
    Result.append(Pasted);
    Result.append(TextBetween(Cursor.selectionEnd(), document()->characterCount() - 1));
  } else {
    Result = Text();
  }
  SetText(std::move(Result));
  if (!FHeld) {
    QTextCursor After(document());
    After.setPosition(std::min(Position, document()->characterCount() - 1));
    setTextCursor(After);
    ensureCursorVisible();
  }
  emit textChanged();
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
