// A table file under any bytes, with each choice of separator: reading gives a table or refuses
// it with a line inside the file, never anything else; every row it gives holds a cell that is
// not empty and starts on a later line than the row before; and the table written back with
// every cell quoted, in UTF-8 and in UTF-16LE, reads as the same cells.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fault.h"
#include "platform/table_file.h"
#include "platform/text_encoding.h"

namespace {

using namespace orvane::platform;

// The table as a spreadsheet would save it, each cell quoted.
std::u16string Written(const Table& Read) {
  std::u16string Text;
  for (const TableRow& Row : Read.Rows) {
    for (std::size_t I = 0; I < Row.Cells.size(); ++I) {
      if (I > 0) Text.push_back(Read.Separator);
      Text.push_back(u'"');
      for (char16_t C : Row.Cells[I]) {
        if (C == u'"') Text.push_back(u'"');
        Text.push_back(C);
      }
      Text.push_back(u'"');
    }
    Text.append(u"\r\n");
  }
  return Text;
}

bool SameCells(const Table& A, const Table& B) {
  if (A.Rows.size() != B.Rows.size()) return false;
  for (std::size_t I = 0; I < A.Rows.size(); ++I)
    if (A.Rows[I].Cells != B.Rows[I].Cells) return false;
  return true;
}

// The lines of the bytes, counting CR LF, CR and LF once each; a generous bound for any encoding.
std::size_t LineBreaks(std::string_view Bytes) {
  std::size_t Breaks = 0;
  for (std::size_t I = 0; I < Bytes.size(); ++I)
    if (Bytes[I] == '\n' || Bytes[I] == '\r') ++Breaks;
  return Breaks;
}

void Check(std::string_view Bytes, Separator Choice) {
  Table Read;
  try {
    Read = ReadTable(Bytes, Choice);
  } catch (const ETableError& Error) {
    if (Error.Line() < 1 || Error.Line() > LineBreaks(Bytes) + 1) Fault("a refusal names a line outside the file");
    return;
  }
  if (Read.Separator != u',' && Read.Separator != u'\t') Fault("a separator that is neither comma nor tab");
  if (Choice == Separator::Comma && Read.Separator != u',') Fault("the comma asked for is not used");
  if (Choice == Separator::Tab && Read.Separator != u'\t') Fault("the tab asked for is not used");
  std::size_t Line = 0;
  for (const TableRow& Row : Read.Rows) {
    if (Row.Line <= Line) Fault("a row does not start after the row before");
    Line = Row.Line;
    if (Row.Cells.empty() || Row.Cells.size() > MaximumCells) Fault("a row of no cells or too many");
    bool Filled = false;
    for (const std::u16string& Cell : Row.Cells) Filled = Filled || !Cell.empty();
    if (!Filled) Fault("a row whose cells are all empty is kept");
  }
  const Separator Same = Read.Separator == u',' ? Separator::Comma : Separator::Tab;
  const std::u16string Text = Written(Read);
  if (!SameCells(Read, ReadTable(EncodeText(Text, TextEncoding::Utf8), Same))) Fault("UTF-8 written back differs");
  if (!SameCells(Read, ReadTable(EncodeText(Text, TextEncoding::Utf16LE), Same)))
    Fault("UTF-16LE written back differs");

  const std::size_t Column = Bytes.empty() ? 1 : static_cast<unsigned char>(Bytes[0]) % 4 + 1;
  const TextTable Texts = ChooseColumns(Read, {.TextColumn = Column, .NameColumn = Column / 2, .Header = Column > 2});
  if (Texts.Rows.size() + (Column > 2 && !Read.Rows.empty() ? 1 : 0) != Read.Rows.size()) Fault("rows lost or added");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  for (const Separator Choice : {Separator::Auto, Separator::Comma, Separator::Tab}) Check(Bytes, Choice);
  return 0;
}
