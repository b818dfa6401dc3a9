#pragma once
// A table of texts made ready for a sheet of codes: every row checked and every text encoded
// before anything is written, so that a table with one bad row writes nothing and the user
// sees every bad row at once. Two ways to use it:
//   MakeCodeTable(Rows, Settings)   the blocks and their placements, or every refusal;
//   DroppedCharacters(Text, Kept)   the characters an encoding left out, for a message.
//
// A row is refused, with its line and the reason in English and Japanese, when its text is
// empty, when no symbol up to version 40 at the level holds it, when the encoding cannot hold
// some of its characters, when the CAD refuses its block name (block_name.h, under the rule of
// the file written), or when its block name is another row's for a different text. The same
// text under the same name is one block placed twice.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "block_name.h"
#include "platform/table_file.h"
#include "qrcode/qr_code_generator.h"

namespace orvane::cad {

struct CodeTableSettings {
  TErrorCorrectionOrdinal Level = ecoM;
  int Encoding = 0;
  // The smallest version every code takes; 0 lets each text choose.
  int Version = 0;
  // Every code takes the version of the largest, so that the sheet reads as one size.
  bool SameVersion = false;
  int QuietZone = 4;
  BlockNameRule Rule = BlockNameRule::Dxf;
  // The threads to encode on; 0: one per core.
  unsigned Threads = 0;
};

// One block of the sheet: its name, the text it holds and the symbol.
struct CodeBlock {
  std::u16string Name;
  std::u16string Text;
  std::unique_ptr<TQRCodeGenerator> Symbol;
};

// One row of the table on the sheet, in table order.
struct CodePlacement {
  std::size_t Line = 0;
  std::size_t Block = 0;  // into CodeTable::Blocks
  std::u16string Label;
};

struct RowRefusal {
  std::size_t Line = 0;
  std::string Reason;          // English, UTF-8
  std::string ReasonJapanese;  // UTF-8
};

struct CodeTable {
  std::vector<CodeBlock> Blocks;
  std::vector<CodePlacement> Placements;
  // In line order; when there are any, Blocks and Placements are empty.
  std::vector<RowRefusal> Refusals;
};

// The table's rows checked and encoded on Settings.Threads threads, each encode on its own
// (EncodeSymbol), the results in table order. Raises only what the encoder raises for a bad
// encoding value, and std::bad_alloc.
CodeTable MakeCodeTable(const platform::TextTable& Rows, const CodeTableSettings& Settings);

// The characters of Text that Kept lacks, each once, in order, quoted; control characters as
// U+XXXX. Kept is Text with characters left out.
std::string DroppedCharacters(const std::u16string& Text, const std::u16string& Kept);

// "line 3: ..." for each refusal, one a line, in English or in Japanese.
std::string RefusalLines(const std::vector<RowRefusal>& Refusals);
std::string RefusalLinesJapanese(const std::vector<RowRefusal>& Refusals);

}  // namespace orvane::cad
