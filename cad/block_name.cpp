#include "block_name.h"

#include <string_view>
#include <utility>

#include "platform/text_encoding.h"
#include "unicode/utf16.h"
#include "unicode/utf8.h"

namespace orvane::cad {

namespace {

using platform::TextEncoding;

bool IsRefused(char16_t C) {
  static constexpr std::u16string_view Refused = u"<>/\\\":;?*|,=`";
  return C < 32 || Refused.find(C) != std::u16string_view::npos;
}

// Calls Visit with each character of the text, a surrogate pair as one.
template <typename Visitor>
void ForEachCharacter(std::u16string_view Text, Visitor Visit) {
  for (std::size_t At = 0; At < Text.size();) {
    const std::size_t Length = unicode::CharacterLength(Text, At);
    if (!Visit(Text.substr(At, Length))) return;
    At += Length;
  }
}

// The code point of a character that ForEachCharacter gave.
char32_t CodePoint(std::u16string_view Character) {
  if (Character.size() == 1) return Character[0];
  return unicode::CodePointOfPair(Character[0], Character[1]);
}

// The block file names its block in a string literal of the ANSI code page. In a double-byte
// code page the second byte of a character may be 0x5C: an AutoLISP reader that decodes the
// file first takes such a name whole, one that reads it byte by byte takes the 0x5C for an escape
// and the name's closing quote with it. No spelling of the name is read alike by both, so a name
// never holds such a character. Single-byte code pages and UTF-8 never give one.
bool DoubleByteAnsi() {
  const unsigned CodePage = platform::AnsiCodePage();
  return CodePage == 932 || CodePage == 936 || CodePage == 949 || CodePage == 950;
}

bool HasBackslashByte(std::u16string_view Character) {
  const std::string Bytes = platform::TextToAnsi(Character);
  return Bytes.size() > 1 && Bytes.find('\\', 1) != std::string::npos;
}

void AddOnce(std::u32string& Characters, std::u16string_view Character) {
  const char32_t C = CodePoint(Character);
  if (Characters.find(C) == std::u32string::npos) Characters.push_back(C);
}

// A character as a reader can see it: control characters and lone surrogates as U+XXXX.
std::u16string Shown(char32_t C) {
  if (C >= 32 && !unicode::IsSurrogate(C)) {
    std::u16string Character;
    unicode::AppendCodePoint(Character, C);
    return Character;
  }
  static constexpr char16_t Digits[] = u"0123456789ABCDEF";
  return std::u16string(u"U+") + Digits[C >> 12] + Digits[(C >> 8) & 15] + Digits[(C >> 4) & 15] + Digits[C & 15];
}

// The CADs compare block names without regard to case (tblsearch upper-cases both names), so
// "QR_hello" and "QR_HELLO" are one block. A text whose case that comparison would lose gets its
// hash: one with a lower-case ASCII letter, or with any other character that has a case mapping.
// Upper-case ASCII, digits and scripts without case keep their names. The ranges below hold every
// cased letter outside ASCII and some neighbours besides: a hash too many costs nothing.
bool IsCasedBeyondAscii(char32_t C) {
  static constexpr std::pair<char32_t, char32_t> Cased[] = {
      {0x00B5, 0x00B5},   {0x00C0, 0x02AF},   {0x0345, 0x0345},   {0x0370, 0x058F},   {0x10A0, 0x10FF},
      {0x13A0, 0x13FF},   {0x1C80, 0x1CBF},   {0x1D00, 0x1DBF},   {0x1E00, 0x1FFF},   {0x2126, 0x2132},
      {0x214E, 0x214E},   {0x2160, 0x2184},   {0x24B6, 0x24E9},   {0x2C00, 0x2D2F},   {0xA640, 0xA69F},
      {0xA722, 0xA7FF},   {0xAB30, 0xABBF},   {0xFB00, 0xFB17},   {0xFF21, 0xFF3A},   {0xFF41, 0xFF5A},
      {0x10400, 0x1044F}, {0x104B0, 0x104FF}, {0x10570, 0x105BF}, {0x10C80, 0x10CFF}, {0x118A0, 0x118DF},
      {0x16E40, 0x16E7F}, {0x1E900, 0x1E94F},
  };
  for (const auto& [First, Last] : Cased)
    if (C >= First && C <= Last) return true;
  return false;
}

bool IsLowerAscii(char32_t C) { return C >= u'a' && C <= u'z'; }

bool IsDxfNameCharacter(char16_t C) {
  return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9') || C == u'$' || C == u'-' ||
         C == u'_';
}

std::u16string ShownList(std::u32string_view Characters, std::u16string_view Open, std::u16string_view Close,
                         std::u16string_view Between) {
  std::u16string List;
  for (char32_t C : Characters) {
    if (!List.empty()) List.append(Between);
    List.append(Open).append(Shown(C)).append(Close);
  }
  return List;
}

}  // namespace

std::uint32_t BlockNameHash(std::u16string_view Text) {
  std::uint32_t Hash = 0x811C9DC5u;
  auto Byte = [&Hash](unsigned Value) {
    Hash ^= Value & 0xFFu;
    Hash *= 0x01000193u;
  };
  for (char16_t C : Text) {
    Byte(C);
    Byte(C >> 8);
  }
  return Hash;
}

std::u16string WithTextHash(std::u16string Name, std::u16string_view Text, std::size_t Limit) {
  static constexpr char16_t Digits[] = u"0123456789ABCDEF";
  std::u16string Suffix = u"_";
  const std::uint32_t Hash = BlockNameHash(Text);
  for (int Shift = 28; Shift >= 0; Shift -= 4) Suffix.push_back(Digits[(Hash >> Shift) & 15]);
  const std::size_t Room = Limit > Suffix.size() ? Limit - Suffix.size() : 0;
  if (Name.size() > Room) {
    Name.resize(Room);
    // Half a character would go into a file and into the CAD.
    if (!Name.empty() && unicode::IsHighSurrogate(Name.back())) Name.pop_back();
  }
  return Name + Suffix;
}

bool CaseWouldBeLost(std::u16string_view Text) {
  bool Lost = false;
  ForEachCharacter(Text, [&Lost](std::u16string_view Character) {
    const char32_t C = CodePoint(Character);
    Lost = IsLowerAscii(C) || IsCasedBeyondAscii(C);
    return !Lost;
  });
  return Lost;
}

std::u16string DeriveBlockName(const std::u16string& Text) {
  // Checking character by character costs a conversion each; most texts need none.
  const bool AnsiHoldsAll = platform::CanEncodeExactly(Text, TextEncoding::Ansi);
  const bool DoubleByte = DoubleByteAnsi();
  std::u16string Name = u"QR_";
  bool Lost = CaseWouldBeLost(Text);
  ForEachCharacter(Text, [&](std::u16string_view Character) {
    if (Character.size() == 1 && (IsRefused(Character[0]) || Character[0] == u'.')) {
      Lost = true;
      return true;
    }
    if ((AnsiHoldsAll || platform::CanEncodeExactly(Character, TextEncoding::Ansi)) &&
        !(DoubleByte && HasBackslashByte(Character))) {
      Name.append(Character);
    } else {
      Name.push_back(u'_');
      Lost = true;
    }
    // Past the limit the name is cut anyway: the rest of the text only feeds the hash.
    return Name.size() <= MaxBlockNameLength;
  });
  if (Lost || Name.size() > MaxBlockNameLength) return WithTextHash(std::move(Name), Text, MaxBlockNameLength);
  return Name;
}

std::optional<BlockNameFault> CheckBlockName(const std::u16string& Name) {
  BlockNameFault Fault;
  Fault.Empty = Name.empty();
  Fault.TooLong = Name.size() > MaxBlockNameLength;
  const bool AnsiHoldsAll = platform::CanEncodeExactly(Name, TextEncoding::Ansi);
  const bool DoubleByte = DoubleByteAnsi();
  ForEachCharacter(Name, [&](std::u16string_view Character) {
    if (Character.size() == 1 && IsRefused(Character[0]))
      AddOnce(Fault.Refused, Character);
    else if (!AnsiHoldsAll && !platform::CanEncodeExactly(Character, TextEncoding::Ansi))
      AddOnce(Fault.NotInCodePage, Character);
    else if (DoubleByte && HasBackslashByte(Character))
      AddOnce(Fault.BackslashByte, Character);
    return true;
  });
  if (!Fault.Empty && !Fault.TooLong && Fault.Refused.empty() && Fault.NotInCodePage.empty() &&
      Fault.BackslashByte.empty())
    return std::nullopt;
  return Fault;
}

std::u16string BlockNameMessage(const BlockNameFault& Fault) {
  std::u16string Message;
  auto Line = [&Message](const std::u16string& Text) {
    if (!Message.empty()) Message += u"\n";
    Message += Text;
  };
  if (Fault.Empty) Line(u"ブロック名が空です。ブロック名を入力してください。");
  if (Fault.TooLong) Line(u"ブロック名が長すぎます。255 文字までにしてください。");
  if (!Fault.Refused.empty()) {
    Line(u"ブロック名に次の文字は使えません: " + ShownList(Fault.Refused, u"「", u"」", u""));
    Line(u"（< > / \\ \" : ; ? * | , = ` と制御文字は CAD のブロック名に使えません）");
  }
  if (!Fault.NotInCodePage.empty())
    Line(u"ブロック名の次の文字はシステムの文字コード（ANSI）で表せないため使えません: " +
         ShownList(Fault.NotInCodePage, u"「", u"」", u""));
  if (!Fault.BackslashByte.empty())
    Line(u"ブロック名の次の文字は、ブロックファイルの中で 2 バイト目が「\\」(0x5C) になり、CAD によっては名前を読み違えるため使えません: " +
         ShownList(Fault.BackslashByte, u"「", u"」", u""));
  return Message;
}

std::string BlockNameReason(const BlockNameFault& Fault) {
  std::string Reason;
  auto Part = [&Reason](const std::string& Text) {
    if (!Reason.empty()) Reason += "; ";
    Reason += Text;
  };
  if (Fault.Empty) Part("block name is empty");
  if (Fault.TooLong) Part("block name is longer than 255 UTF-16 code units");
  if (!Fault.Refused.empty())
    Part("block name holds characters a CAD refuses: " + platform::TextToUtf8(ShownList(Fault.Refused, u"", u"", u" ")));
  if (!Fault.NotInCodePage.empty())
    Part("block name holds characters the ANSI code page cannot hold: " +
         platform::TextToUtf8(ShownList(Fault.NotInCodePage, u"", u"", u" ")));
  if (!Fault.BackslashByte.empty())
    Part("block name holds characters whose bytes in the ANSI code page end in a backslash (0x5C), which the "
         "block file cannot hold safely: " +
         platform::TextToUtf8(ShownList(Fault.BackslashByte, u"", u"", u" ")));
  return Reason;
}

std::optional<std::u16string> DxfBlockName(const std::u16string& Name) {
  std::u16string Kept;
  for (char16_t C : Name)
    if (IsDxfNameCharacter(C)) Kept.push_back(C);
  if (Kept.size() > MaxDxfBlockNameLength) Kept.resize(MaxDxfBlockNameLength);
  if (Kept.empty()) return std::nullopt;
  return Kept;
}

std::u16string DeriveDxfBlockName(const std::u16string& Text) {
  std::u16string Name = u"QR_";
  bool Lost = false;
  for (char16_t C : Text) {
    Lost = Lost || IsLowerAscii(C);
    if (IsDxfNameCharacter(C))
      Name.push_back(C);
    else
      Lost = true;
  }
  if (Lost || Name.size() > MaxDxfBlockNameLength) return WithTextHash(std::move(Name), Text, MaxDxfBlockNameLength);
  return Name;
}

bool IsDxfBlockName(const std::u16string& Name) { return DxfBlockName(Name) == Name; }

std::u16string DeriveBlockName(const std::u16string& Text, BlockNameRule Rule) {
  return Rule == BlockNameRule::Dxf ? DeriveDxfBlockName(Text) : DeriveBlockName(Text);
}

std::optional<std::string> BlockNameRefusal(const std::u16string& Name, BlockNameRule Rule, std::string_view Shown) {
  if (Rule == BlockNameRule::Dxf) {
    if (IsDxfBlockName(Name)) return std::nullopt;
    return "block name cannot be a DXF block name: " + std::string(Shown) + " (at most 31 of A-Z a-z 0-9 $ - _)";
  }
  if (const std::optional<BlockNameFault> Fault = CheckBlockName(Name)) return BlockNameReason(*Fault);
  return std::nullopt;
}

}  // namespace orvane::cad
