/*
 * Turns the bytes of a table file into rows of cells, and rows into text, label and name.
 * ReadTable decodes everything to UTF-16, refuses a NUL, settles the separator and only then lets
 * RecordReader split the text, so the steps after Decode work the same whatever the encoding was.
 * Refusals go through Refuse, whose exception carries the line and leaves the caller no partial
 * table. ChooseColumns works on a finished Table.
 */
#include "table_file.h"

#include <algorithm>

#include "code_page_932.h"
#include "text_encoding.h"
#include "unicode/utf16.h"
#include "unicode/utf8.h"

namespace orvane::platform {

namespace {

// Why a file is refused, in English and Japanese.
struct Reason {
  const char* English;
  const char* Japanese;
};
constexpr Reason UnclosedQuote{"the quote that opens here is never closed",
                               "ここで始まる引用符 (\") が閉じられていません"};
constexpr Reason NotUtf8{"bytes that are not valid UTF-8", "UTF-8 として正しくないバイトがあります"};
constexpr Reason NeitherEncoding{"bytes that are neither UTF-8 nor Shift_JIS (code page 932)",
                                 "UTF-8 としても Shift_JIS (コードページ 932) としても読めないバイトがあります"};
constexpr Reason HalfUtf16Unit{"the file ends inside a UTF-16 character",
                               "UTF-16 の文字の途中でファイルが終わっています"};
constexpr Reason LoneSurrogate{"a UTF-16 surrogate without its pair", "UTF-16 のサロゲートが対になっていません"};
constexpr Reason NulCharacter{"a NUL character: the file is no text, or UTF-16 without a byte-order mark",
                              "NUL 文字があります: テキストファイルでないか、BOM のない UTF-16 です"};
constexpr Reason TooManyRecords{"more than 1,048,576 rows, the most a spreadsheet holds",
                                "行が 1,048,576 を超えています (表計算ソフトの上限です)"};
constexpr Reason TooManyCells{"more than 16,384 cells in a row, the most a spreadsheet holds",
                              "1 行のセルが 16,384 を超えています (表計算ソフトの上限です)"};

// Decode has paths that end in this call with no return after it, so it must throw every time.
[[noreturn]] void Refuse(std::size_t Line, const Reason& Why) { throw ETableError(Line, Why.English, Why.Japanese); }

// True when the unit at I ends a line: an LF, or a CR that no LF follows (a CR LF ends at its LF).
template <class Char>
bool EndsLine(std::basic_string_view<Char> Text, std::size_t I) {
  return Text[I] == Char('\n') || (Text[I] == Char('\r') && (I + 1 == Text.size() || Text[I + 1] != Char('\n')));
}

// The line, from 1, of the unit at Offset: bytes of UTF-8 and code page 932 hold CR and LF only
// as themselves, so their lines can be counted in the bytes.
template <class Char>
std::size_t LineAt(std::basic_string_view<Char> Text, std::size_t Offset) {
  std::size_t Line = 1;
  for (std::size_t I = 0; I < Offset && I < Text.size(); ++I)
    if (EndsLine(Text, I)) ++Line;
  return Line;
}

struct DecodedTable {
  std::u16string Text;
  TableEncoding Encoding;
};

std::u16string DecodeUtf16(std::string_view Body, TextEncoding Encoding) {
  // Clearing the lowest bit drops an odd last byte, 7 bytes becoming 6; DecodeAs would turn it
  // into U+FFFD, which would pass for text. The size check below refuses such a file before
  // surrogates are looked at.
  std::u16string Text = DecodeAs(Body.substr(0, Body.size() & ~std::size_t{1}), Encoding);
  const std::u16string_view View(Text);
  if (Body.size() % 2 != 0) Refuse(LineAt(View, View.size()), HalfUtf16Unit);
  for (std::size_t I = 0; I < View.size(); ++I) {
    const char16_t Unit = View[I];
    if (unicode::PairStartsAt(View, I)) {
      // Steps over the second half, which the next turn would take for a lone surrogate.
      ++I;
    } else if (unicode::IsSurrogate(Unit)) {
      Refuse(LineAt(View, I), LoneSurrogate);
    }
  }
  return Text;
}

DecodedTable Decode(std::string_view Bytes) {
  const TextEncoding Marked = MarkedEncoding(Bytes);
  const std::string_view Body = Bytes.substr(ByteOrderMark(Marked).size());
  std::size_t Utf8Invalid = 0;
  switch (Marked) {
    case TextEncoding::Utf16LE: return {DecodeUtf16(Body, Marked), TableEncoding::Utf16LE};
    case TextEncoding::Utf16BE: return {DecodeUtf16(Body, Marked), TableEncoding::Utf16BE};
    case TextEncoding::Utf8:
      if (std::optional<std::u16string> Text = unicode::DecodeUtf8(Body, &Utf8Invalid))
        return {std::move(*Text), TableEncoding::Utf8WithMark};
      // The mark is binding, so code page 932 is not tried. Refuse does not return, so control
      // cannot fall into the next case.
      Refuse(LineAt(Body, Utf8Invalid), NotUtf8);
    case TextEncoding::Ansi: break;
  }
  // UTF-8 has to come before code page 932, because some UTF-8 sequences can also be read as
  // Shift_JIS, as the wrong characters.
  if (std::optional<std::u16string> Text = unicode::DecodeUtf8(Body, &Utf8Invalid))
    return {std::move(*Text), TableEncoding::Utf8};
  std::size_t Cp932Invalid = 0;
  if (std::optional<std::u16string> Text = CodePage932ToText(Body, &Cp932Invalid))
    return {std::move(*Text), TableEncoding::CodePage932};
  // The encoding that reads further is the one the file was meant to be in.
  Refuse(LineAt(Body, std::max(Utf8Invalid, Cp932Invalid)), NeitherEncoding);
}

// The separator of text without a mark: a tab when the first record that is not empty holds a
// tab and no comma outside quoted cells.
char16_t DecideSeparator(std::u16string_view Text) {
  // Content stays false over leading blank lines, so the first line break after some content ends
  // the search. Tab and comma together give a comma, and so does neither.
  bool Tab = false, Comma = false, Content = false, CellStart = true;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I];
    if (CellStart && C == u'"') {
      for (++I; I < Text.size(); ++I) {
        if (Text[I] != u'"') continue;
        if (I + 1 < Text.size() && Text[I + 1] == u'"') {
          ++I;
        } else {
          break;
        }
      }
      Content = true;
      CellStart = false;
      continue;
    }
    CellStart = C == u'\t' || C == u',' || C == u'\r' || C == u'\n';
    if (C == u'\r' || C == u'\n') {
      if (Content) break;
      continue;
    }
    Content = true;
    Tab = Tab || C == u'\t';
    Comma = Comma || C == u',';
  }
  return Tab && !Comma ? u'\t' : u',';
}

// Splits text into records and cells; see the header for the rules.
class RecordReader {
public:
  RecordReader(std::u16string_view Text, char16_t Separator) : FText(Text), FSeparator(Separator) {}

  void ReadAll(std::vector<TableRow>& Rows) {
    std::size_t Records = 0;
    while (FNext < FText.size()) {
      // Records dropped below as empty count too, so the limit holds for the file and not for the
      // rows kept. A line break at the very end starts no further record.
      if (++Records > MaximumRecords) Refuse(FLine, TooManyRecords);
      TableRow Row;
      Row.Line = FLine;
      ReadRecord(Row);
      if (std::any_of(Row.Cells.begin(), Row.Cells.end(), [](const std::u16string& Cell) { return !Cell.empty(); }))
        Rows.push_back(std::move(Row));
    }
  }

private:
  // Needs FNext inside the text and leaves it at the next record or at the end. Each turn adds one
  // cell, so "a," at the end of the text gives two, the second empty.
  void ReadRecord(TableRow& Row) {
    for (;;) {
      std::u16string Cell;
      if (FNext < FText.size() && FText[FNext] == u'"') ReadQuoted(Cell);
      const std::size_t Run = FNext;
      while (FNext < FText.size() && FText[FNext] != FSeparator && FText[FNext] != u'\r' && FText[FNext] != u'\n')
        ++FNext;
      Cell.append(FText.substr(Run, FNext - Run));
      // Tested before the cell is added: cell 16,384 is kept, the next one refused on the row's
      // first line.
      if (Row.Cells.size() == MaximumCells) Refuse(Row.Line, TooManyCells);
      Row.Cells.push_back(std::move(Cell));
      if (FNext == FText.size()) return;
      if (FText[FNext] != FSeparator) break;
      ++FNext;
    }
    // Takes CR LF as one break; otherwise the LF would become an empty record and put later line
    // numbers one too high.
    if (FText[FNext] == u'\r' && FNext + 1 < FText.size() && FText[FNext + 1] == u'\n') ++FNext;
    ++FNext;
    ++FLine;
  }

  // From the opening quote at FNext to after its closing quote; the line breaks inside stay.
  void ReadQuoted(std::u16string& Cell) {
    const std::size_t Opened = FLine;
    ++FNext;
    for (;;) {
      const std::size_t Run = FNext;
      for (; FNext < FText.size() && FText[FNext] != u'"'; ++FNext)
        if (EndsLine(FText, FNext)) ++FLine;
      Cell.append(FText.substr(Run, FNext - Run));
      if (FNext == FText.size()) Refuse(Opened, UnclosedQuote);
      ++FNext;
      // A single quote ends the cell, while two in a row stand for one. For "a""b" the runs a and
      // b are joined with one quote between them.
      if (FNext == FText.size() || FText[FNext] != u'"') return;
      Cell.push_back(u'"');
      ++FNext;
    }
  }

  std::u16string_view FText;
  char16_t FSeparator;
  std::size_t FNext = 0;
  // Has to follow FNext over each break: ReadRecord counts the one that ends a record, ReadQuoted
  // those inside a cell.
  std::size_t FLine = 1;
};

std::u16string CellOf(const TableRow& Row, std::size_t Column) {
  // Column counts from 1; the test for 0 keeps Column - 1 from wrapping round.
  return Column >= 1 && Column <= Row.Cells.size() ? Row.Cells[Column - 1] : std::u16string();
}

}  // namespace

// The base is built before the members, so what() already holds the whole English message for
// FMessage.
ETableError::ETableError(std::size_t Line, std::string Reason, std::string ReasonJapanese)
    : std::runtime_error("line " + std::to_string(Line) + ": " + Reason),
      FLine(Line),
      FMessage(what()),
      FMessageJapanese(std::to_string(Line) + " 行目: " + ReasonJapanese) {}

std::string_view EncodingName(TableEncoding Encoding) {
  switch (Encoding) {
    case TableEncoding::Utf8: return "UTF-8";
    case TableEncoding::Utf8WithMark: return "UTF-8 (BOM)";
    case TableEncoding::Utf16LE: return "UTF-16LE (BOM)";
    case TableEncoding::Utf16BE: return "UTF-16BE (BOM)";
    case TableEncoding::CodePage932: return "Shift_JIS (CP932)";
  }
  return {};
}

std::string_view EncodingNameJapanese(TableEncoding Encoding) {
  switch (Encoding) {
    case TableEncoding::Utf8: return "UTF-8";
    case TableEncoding::Utf8WithMark: return "UTF-8 (BOM 付き)";
    case TableEncoding::Utf16LE: return "UTF-16LE (BOM 付き)";
    case TableEncoding::Utf16BE: return "UTF-16BE (BOM 付き)";
    case TableEncoding::CodePage932: return "Shift_JIS (CP932)";
  }
  return {};
}

Table ReadTable(std::string_view Bytes, Separator Choice) {
  DecodedTable Decoded = Decode(Bytes);
  const std::u16string_view Text(Decoded.Text);
  // UTF-16 without a mark can end here: an A in UTF-16LE is the bytes 41 00, which are valid UTF-8
  // for an A and a NUL.
  if (const std::size_t Nul = Text.find(u'\0'); Nul != std::u16string_view::npos)
    Refuse(LineAt(Text, Nul), NulCharacter);
  Table Result;
  Result.Encoding = Decoded.Encoding;
  switch (Choice) {
    case Separator::Comma: Result.Separator = u','; break;
    case Separator::Tab: Result.Separator = u'\t'; break;
    case Separator::Auto:
      const bool Utf16 = Decoded.Encoding == TableEncoding::Utf16LE || Decoded.Encoding == TableEncoding::Utf16BE;
      Result.Separator = Utf16 ? u'\t' : DecideSeparator(Text);
      break;
  }
  RecordReader(Text, Result.Separator).ReadAll(Result.Rows);
  return Result;
}

TextTable ChooseColumns(const Table& Rows, const ColumnChoice& Choice) {
  if (Choice.TextColumn == 0) throw std::invalid_argument("the text column is counted from 1");
  // For an empty table First stays 0, which keeps the subtraction in reserve below from wrapping
  // to a huge number.
  const std::size_t First = Choice.Header && !Rows.Rows.empty() ? 1 : 0;
  TextTable Result;
  // The title row takes part too: two titles over rows of one cell choose column 2, and the labels
  // come out empty.
  const bool HasSecondColumn =
      std::any_of(Rows.Rows.begin(), Rows.Rows.end(), [](const TableRow& Row) { return Row.Cells.size() >= 2; });
  Result.LabelColumn = Choice.LabelColumn.value_or(HasSecondColumn ? 2 : 0);
  Result.Rows.reserve(Rows.Rows.size() - First);
  for (std::size_t I = First; I < Rows.Rows.size(); ++I) {
    const TableRow& Row = Rows.Rows[I];
    TextRow Chosen;
    Chosen.Line = Row.Line;
    Chosen.Text = CellOf(Row, Choice.TextColumn);
    Chosen.Label = CellOf(Row, Result.LabelColumn);
    if (Choice.NameColumn != 0) Chosen.Name = CellOf(Row, Choice.NameColumn);
    Result.Rows.push_back(std::move(Chosen));
  }
  return Result;
}

}  // namespace orvane::platform
