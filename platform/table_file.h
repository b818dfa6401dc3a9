#pragma once
// A table of texts as a spreadsheet saves it: CSV or tab-separated text, each row a record of
// cells, for a sheet of codes made from a table. Two ways to use it:
//   ReadTable(Bytes)               every row that is not empty, each with the line it starts on;
//   ChooseColumns(Table, Choice)   the text, label and name of each row, as the options pick them.
//
// The encoding: a byte-order mark decides (UTF-8; UTF-16LE, which Excel's "Unicode text" is;
// UTF-16BE); without one, bytes that are valid UTF-8 are UTF-8 (LibreOffice, Excel's
// "CSV UTF-8" without its mark), and anything else is code page 932 (Excel's "CSV" on a
// Japanese Windows), decoded the same on every system.
//
// The separator (Separator::Auto): a tab for UTF-16 with a mark, which is how Excel writes
// tab-separated text; otherwise a tab when the first record that is not empty holds a tab and
// no comma outside quotes, else a comma.
//
// The records, as Excel writes and reads them: a record ends at CR LF, LF or CR, the last one
// may have no line break. A cell that starts with a quote is quoted: it holds separators, line
// breaks exactly as written (a CR LF stays CR LF, a lone LF stays LF) and doubled quotes for a
// quote; what follows its closing quote up to the separator is kept as written. A quote
// anywhere else is an ordinary character, kept as Excel keeps it. Rows whose cells are all
// empty are skipped.
//
// Refused, with the line and the reason: a quote that is never closed (the line it opens on),
// bytes that are no text in the encoding, a NUL character, more rows or cells in a row than a
// spreadsheet holds (1,048,576 records; 16,384 cells). Nothing is returned for a refused file.
// Time and memory grow linearly with the file.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::platform {

enum class TableEncoding { Utf8, Utf8WithMark, Utf16LE, Utf16BE, CodePage932 };

// The encoding's name for a message or a window: "UTF-8 (BOM)", "Shift_JIS (CP932)", ...;
// in English or Japanese, UTF-8.
std::string_view EncodingName(TableEncoding Encoding);
std::string_view EncodingNameJapanese(TableEncoding Encoding);

enum class Separator { Auto, Comma, Tab };

// The most records and the most cells in a record that a table may have: a spreadsheet's
// sheet holds no more (1,048,576 rows, 16,384 columns).
inline constexpr std::size_t MaximumRecords = 1048576;
inline constexpr std::size_t MaximumCells = 16384;

struct TableRow {
  // The line of the file, from 1, that the row starts on.
  std::size_t Line = 0;
  std::vector<std::u16string> Cells;
};

struct Table {
  TableEncoding Encoding = TableEncoding::Utf8;
  // The separator used: u',' or u'\t'.
  char16_t Separator = u',';
  std::vector<TableRow> Rows;
};

// A table that cannot be read. what() is the English message; each message names the line.
class ETableError : public std::runtime_error {
public:
  ETableError(std::size_t Line, std::string Reason, std::string ReasonJapanese);
  // The line of the file, from 1, where the fault is.
  std::size_t Line() const { return FLine; }
  // "line 3: the quote ... " and "3 行目: ...", UTF-8.
  const std::string& Message() const { return FMessage; }
  const std::string& MessageJapanese() const { return FMessageJapanese; }

private:
  std::size_t FLine;
  std::string FMessage;
  std::string FMessageJapanese;
};

// The rows of a table file's bytes, the separator chosen or decided as above. Raises
// ETableError when the file is refused.
Table ReadTable(std::string_view Bytes, Separator Choice = Separator::Auto);

// The columns that give each row its text, label and name, counted from 1.
struct ColumnChoice {
  std::size_t TextColumn = 1;
  // Nothing: column 2 when some row has it, else none. 0: none.
  std::optional<std::size_t> LabelColumn = std::nullopt;
  // 0: none.
  std::size_t NameColumn = 0;
  // The first row holds the columns' titles and is skipped.
  bool Header = false;
};

struct TextRow {
  std::size_t Line = 0;
  std::u16string Text;
  // Empty when there is no label column or the row lacks the cell.
  std::u16string Label;
  // Only when a name column is chosen; empty when the row lacks the cell.
  std::optional<std::u16string> Name;
};

struct TextTable {
  std::vector<TextRow> Rows;
  // The label column used, 0 for none.
  std::size_t LabelColumn = 0;
};

// The text, label and name of each row of the table. A row that lacks a chosen cell keeps the
// row with that part empty, so an empty text is reported later with its line. Raises
// std::invalid_argument when the text column is 0.
TextTable ChooseColumns(const Table& Rows, const ColumnChoice& Choice);

}  // namespace orvane::platform
