#pragma once
// Asking before a block the drawing already holds is redefined: the typed block name may be a
// block the user drew (a logo, a title-block symbol) or our code of another text, and every
// reference to it would change. Our own code of the same text is redefined without a word, as
// keeping it up to date is what its name is for. Two ways to ask:
//   MayRedefineBlock        one code's block, one question naming it;
//   MayRedefineSheetBlocks  a sheet's blocks, one question for all of them, listing the first few.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cad/code_table.h"
#include "cad/kept_code.h"
#include "cad/xdata_group.h"

namespace orvane {

// A question for the user, answered Yes (true) or No (false); No is the answer that keeps the
// drawing as it is.
using YesNoQuestion = std::function<bool(const std::u16string& Question)>;

// True when the drawing's block Name, whose first entity holds FirstEntityXData (of the
// "ORVANE" application), may be redefined for NewText: without asking when it keeps NewText,
// else when Ask answers the RedefinitionQuestion Yes. References is called only to ask.
bool MayRedefineBlock(const std::u16string& Name, const std::vector<cad::XDataGroup>& FirstEntityXData,
                      const std::u16string& NewText, const std::function<int()>& References,
                      const YesNoQuestion& Ask);

// The question in Japanese: the block's name, what it is (not ours, or ours with another text,
// that text shortened), how many references it has and that they all change.
std::u16string RedefinitionQuestion(const std::u16string& Name, const cad::KeptCodeReading& Kept, int References);

// A kept text as the question shows it: its line breaks and tabs as spaces, cut in the middle
// to LongestQuotedText characters.
std::u16string QuotedKeptText(const std::u16string& Text);
inline constexpr std::size_t LongestQuotedText = 40;

// The extended data of the "ORVANE" application on the first entity of the drawing's block
// Name; nothing when the drawing has no such block or it holds no entity, as then there is
// nothing to lose.
using FirstEntityXDataReader = std::function<std::optional<std::vector<cad::XDataGroup>>(const std::u16string& Name)>;

// True when a sheet may define its codes' Blocks (each a name and the text it holds): without
// asking when no name is a block of the drawing with entities that is not our code of that
// name's text, else when Ask answers the SheetRedefinitionQuestion Yes. Read is called once for
// each block, References only for the blocks the question lists.
bool MayRedefineSheetBlocks(const std::vector<cad::CodeBlock>& Blocks, const FirstEntityXDataReader& Read,
                            const std::function<int(const std::u16string& Name)>& References, const YesNoQuestion& Ask);

// A block the sheet would redefine, as its question lists it.
struct ListedBlock {
  std::u16string Name;
  cad::KeptCodeReading Kept;
  int References = 0;
};

// The sheet's question in Japanese: how many blocks, the Listed ones (the first of them) each
// with its name and what it is (shortened, as the one-code question says it) and its
// references, "…ほか N 個" for the rest of Total, and that all their references change.
std::u16string SheetRedefinitionQuestion(const std::vector<ListedBlock>& Listed, std::size_t Total);
// The most blocks the sheet's question lists by name.
inline constexpr std::size_t ListedBlocks = 5;

}  // namespace orvane
