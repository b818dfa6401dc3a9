#pragma once
// Block names that nanoCAD and BricsCAD accept. Both refuse a name that is empty, longer than
// 255 characters, or that holds < > / \ " : ; ? * | , = ` or a control character: entmake of the
// BLOCK answers nil, Blocks.Add raises, and the insertion then fails without a word. Besides, the
// block file is written in the ANSI code page while the automation takes the name as UTF-16, so a
// character that code page cannot hold exactly would give the file's block and the inserted one
// two different names.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::cad {

constexpr std::size_t MaxBlockNameLength = 255;  // UTF-16 code units

// Redefining a block changes every reference already placed, so two texts must never derive
// one name, as the CADs compare names: without regard to case. A derived name that lost anything
// of its text (a character dropped or replaced, the name cut, or the text's case, which that
// comparison loses when the text holds a lower-case ASCII letter or any other letter that has a
// case) therefore ends in "_" and the 8 upper-case hexadecimal digits of BlockNameHash(Text); a
// name that lost nothing is "QR_" and the text as it is: "HELLO" gives QR_HELLO, "hello"
// QR_hello_C3457EF7.

// FNV-1a, 32 bits (offset basis 0x811C9DC5, prime 0x01000193), over the text's UTF-16LE bytes:
// each code unit as its low byte, then its high byte. The same on every platform and version.
// BlockNameHash(u"https://example.com/dwg/42") is 0xDD2A9201.
std::uint32_t BlockNameHash(std::u16string_view Text);

// Name (which lost something of Text) cut so that, with "_" and the 8 hexadecimal digits of
// BlockNameHash(Text) appended, it holds at most Limit UTF-16 code units, never cut between the
// halves of a surrogate pair; then those 9 units appended.
std::u16string WithTextHash(std::u16string Name, std::u16string_view Text, std::size_t Limit);

// True when a comparison without regard to case cannot tell the text from another one: it holds
// a lower-case ASCII letter, or a character beyond ASCII that has a case.
bool CaseWouldBeLost(std::u16string_view Text);

// "QR_" and the text without the characters a CAD refuses and without ".", each character the
// ANSI code page cannot hold exactly, or holds with a backslash byte (BackslashByte), replaced by "_"; when that lost anything, the text's case
// would be lost (CaseWouldBeLost), or the name would pass 255 UTF-16 code units, it ends in the
// text's hash (WithTextHash, 255 units). Always a name that CheckBlockName accepts.
std::u16string DeriveBlockName(const std::u16string& Text);

// What makes a name unusable.
struct BlockNameFault {
  bool Empty = false;
  bool TooLong = false;
  // Characters as code points (a lone half of a surrogate pair as itself), each once, in the
  // order they first occur.
  std::u32string Refused;        // the characters a CAD refuses
  std::u32string NotInCodePage;  // the characters the ANSI code page cannot hold exactly
  // The characters whose bytes in the ANSI code page end in 0x5C, the backslash (in code page
  // 932: 表, ソ, 十, 能, 予 and others), which breaks the block file's string for a reader that
  // takes the file byte by byte.
  std::u32string BackslashByte;
};

// Nothing when both CADs accept the name and the ANSI code page holds it exactly and without a
// backslash byte; else what is wrong with it.
std::optional<BlockNameFault> CheckBlockName(const std::u16string& Name);

// The fault for the window's error box, in Japanese, naming the characters.
std::u16string BlockNameMessage(const BlockNameFault& Fault);
// The fault as one English line, naming the characters (control characters as U+XXXX).
std::string BlockNameReason(const BlockNameFault& Fault);

// A DXF drawing keeps to release 12's names: at most 31 of the characters A-Z, a-z, 0-9, $, -
// and _, which every reader takes.
constexpr std::size_t MaxDxfBlockNameLength = 31;

// The name with the characters a release 12 name may hold and without the others, cut to 31;
// nothing when no character is left.
std::optional<std::u16string> DxfBlockName(const std::u16string& Name);

// The block name derived from a text for a DXF drawing: "QR_" and the text's characters that
// such a name may hold; when a character of the text was dropped, the text holds a lower-case
// letter, or the name would pass 31, it ends in the text's hash within the 31 (WithTextHash).
std::u16string DeriveDxfBlockName(const std::u16string& Text);

// True when the name is a release 12 block name as it is.
bool IsDxfBlockName(const std::u16string& Name);

// The files a block is written into, each with its own rule for names.
enum class BlockNameRule {
  BlockFile,  // the AutoLISP block file that the CADs load: DeriveBlockName, CheckBlockName
  Dxf,        // a DXF drawing: DeriveDxfBlockName, IsDxfBlockName
};

// The block name derived from Text under Rule.
std::u16string DeriveBlockName(const std::u16string& Text, BlockNameRule Rule);

// Nothing when Name may name a block under Rule as it is; else why not, as one English line.
// Shown is the name as that line quotes it where the rule names it.
std::optional<std::string> BlockNameRefusal(const std::u16string& Name, BlockNameRule Rule, std::string_view Shown);

}  // namespace orvane::cad
