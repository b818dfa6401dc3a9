/*
 * Turns the codes kept in a drawing's blocks into three outputs: tab-separated lines, a JSON array
 * and a check report. All three start from FindCodes, which gathers the blocks and counts their
 * references, and then build one entry per block in that order. Text from the drawing is walked by
 * characters and escaped either for a terminal or for JSON before it is joined to the output.
 * Nothing is kept between calls, and the drawing is only read.
 */
#include "code_listing.h"

#include <charconv>
#include <vector>

#include "cad/code_check.h"
#include "unicode/utf16.h"

namespace orvane::tools {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// Writes exactly Digits digits, highest first, padding with zeros and dropping any higher bits:
// 0x1B with two digits gives "1B", with four "001B".
void AppendHex(std::string& Out, unsigned Value, int Digits) {
  for (int Shift = (Digits - 1) * 4; Shift >= 0; Shift -= 4) Out.push_back(HexDigits[(Value >> Shift) & 15]);
}

// Does not test for surrogates, which have no valid UTF-8 form; callers have to escape them first.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out.push_back(static_cast<char>(C));
  } else if (C < 0x800) {
    Out.push_back(static_cast<char>(0xC0 | (C >> 6)));
    Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  } else if (C < 0x10000) {
    Out.push_back(static_cast<char>(0xE0 | (C >> 12)));
    Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  } else {
    Out.push_back(static_cast<char>(0xF0 | (C >> 18)));
    Out.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  }
}

// Walks the text by characters: a surrogate pair is one, a lone surrogate stands for itself.
template <typename Each>
void ForEachCharacter(std::u16string_view Text, Each Visit) {
  for (std::size_t I = 0; I < Text.size(); ++I) {
    char32_t C = Text[I];
    // The bounds test must come before Text[I + 1] is read, as a high surrogate may be the last
    // unit.
    if (unicode::IsHighSurrogate(C) && I + 1 < Text.size() && unicode::IsLowSurrogate(Text[I + 1])) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra increment below keeps
      // the low half from being visited again.
      C = 0x10000 + ((C - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
      ++I;
    }
    Visit(C);
  }
}

// The text on one line of a terminal: control characters, lone surrogates and the backslash
// escaped, so that what is shown can be told apart from an escape.
std::string OneLine(std::u16string_view Text) {
  std::string Out;
  // The named escapes have to come before the range test, or a tab would show as \x09. Append
  // returns Out itself, so the hex digits land right after their prefix.
  ForEachCharacter(Text, [&Out](char32_t C) {
    if (C == u'\\') Out += "\\\\";
    else if (C == u'\t') Out += "\\t";
    else if (C == u'\r') Out += "\\r";
    else if (C == u'\n') Out += "\\n";
    else if (C < 0x20 || C == 0x7F) AppendHex(Out.append("\\x"), C, 2);
    else if ((C >= 0x80 && C < 0xA0) || unicode::IsSurrogate(C)) AppendHex(Out.append("\\u"), C, 4);
    else AppendUtf8(Out, C);
  });
  return Out;
}

// The first line of the text, and its line break and "..." when more follows.
std::string FirstLine(std::u16string_view Text) {
  const std::size_t Break = Text.find_first_of(u"\r\n");
  if (Break == std::u16string_view::npos) return OneLine(Text);
  // CR LF counts as one break, so that its LF is not taken for further text. Here substr stops at
  // the end of the text, so a break in the last unit is fine.
  const std::size_t BreakLength = Text.substr(Break, 2) == u"\r\n" ? 2 : 1;
  // "A\r\nB" shows as A\r\n... with the break in escaped form, while "A\r\n" gets no dots.
  std::string Shown = OneLine(Text.substr(0, Break + BreakLength));
  if (Break + BreakLength < Text.size()) Shown += "...";
  return Shown;
}

// A JSON string of the text: UTF-8, a lone surrogate as its \u escape.
std::string JsonString(std::u16string_view Text) {
  std::string Out = "\"";
  ForEachCharacter(Text, [&Out](char32_t C) {
    if (C == u'"') Out += "\\\"";
    else if (C == u'\\') Out += "\\\\";
    else if (C == u'\t') Out += "\\t";
    else if (C == u'\r') Out += "\\r";
    else if (C == u'\n') Out += "\\n";
    else if (C < 0x20 || unicode::IsSurrogate(C)) AppendHex(Out.append("\\u"), C, 4);
    else AppendUtf8(Out, C);
  });
  return Out + "\"";
}

std::string JsonString(std::string_view Ascii) {
  // Widens char by char without decoding, so the input must be ASCII; a multi-byte UTF-8 sequence
  // would not come out as its character.
  std::u16string Text(Ascii.begin(), Ascii.end());
  return JsonString(std::u16string_view(Text));
}

std::string ShortestNumber(double Value) {
  char Buffer[32];
  // Without a format or precision, to_chars gives the shortest digits that read back as the same
  // double, with a point in any locale. It writes no terminating zero, hence the end pointer
  // below.
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  return std::string(Buffer, Result.ptr);
}

const char* LevelName(TErrorCorrectionOrdinal Level) {
  static const char* const Names[] = {"L", "M", "Q", "H"};
  // The mask keeps the index within the four names; an ordinal of 4 would wrap to "L".
  return Names[Level & 3];
}

const char* GeometryName(cad::BlockGeometry Geometry) {
  switch (Geometry) {
    case cad::BlockGeometry::Modules: return "modules";
    case cad::BlockGeometry::Merged: return "merged";
    case cad::BlockGeometry::Hatch: return "hatch";
  }
  return "modules";
}

// Block points into the drawing's own list, so a FoundCode must not outlive the drawing or a
// change to its blocks.
struct FoundCode {
  const cad::DxfBlock* Block = nullptr;
  int References = 0;
  cad::KeptCodeReading Kept;
};

// The blocks that carry the "ORVANE" application, in the file's order, with their references
// in model space.
std::vector<FoundCode> FindCodes(const cad::DxfDrawing& Drawing) {
  std::vector<FoundCode> Codes;
  // Has to be a reference: the block's address is stored and compared below, and a copy's would
  // dangle.
  for (const cad::DxfBlock& Block : Drawing.Blocks) {
    cad::KeptCodeReading Kept = cad::KeptCodeOfBlock(Block);
    // Only blocks marked NotOurs are passed over. One that has another fault stays in the list, so
    // that its reason can be reported.
    if (!Kept.Code && Kept.Fault == cad::KeptCodeFault::NotOurs) continue;
    FoundCode Found{&Block, 0, std::move(Kept)};
    // Compares addresses after the lookup, not names, so an insert counts only for the very block
    // its name resolves to. A block without inserts is still listed, with 0.
    for (const cad::DxfInsert& Insert : Drawing.Inserts)
      if (cad::FindBlock(Drawing, Insert.BlockName) == &Block) ++Found.References;
    Codes.push_back(std::move(Found));
  }
  return Codes;
}

}  // namespace

std::string CodeListLines(const cad::DxfDrawing& Drawing) {
  std::string Out;
  for (const FoundCode& Found : FindCodes(Drawing)) {
    // OneLine escapes tabs and line breaks, so a block name cannot split a column or a row.
    Out += OneLine(Found.Block->Name) + "\t" + std::to_string(Found.References) +
           (Found.References == 1 ? " reference\t" : " references\t");
    if (const auto& Code = Found.Kept.Code) {
      Out += "version " + std::to_string(Code->Version) + "\tlevel " + LevelName(Code->Level) + "\t" +
             GeometryName(Code->Geometry) + "\t" + FirstLine(Code->Text) + "\n";
    } else {
      Out += "no text: " + Found.Kept.Reason + "\n";
    }
  }
  return Out;
}

std::string CodeListJson(const cad::DxfDrawing& Drawing) {
  std::string Out = "[";
  bool First = true;
  for (const FoundCode& Found : FindCodes(Drawing)) {
    // The separator goes before an entry, which avoids a trailing comma. With no entries, First
    // stays true and the result is "[]" and a newline.
    Out += First ? "\n" : ",\n";
    First = false;
    Out += "  {\"name\": " + JsonString(std::u16string_view(Found.Block->Name)) +
           ", \"references\": " + std::to_string(Found.References);
    if (const auto& Code = Found.Kept.Code) {
      Out += ", \"version\": " + std::to_string(Code->Version) + ", \"level\": \"" + LevelName(Code->Level) +
             "\", \"encoding\": " + std::to_string(Code->Encoding) + ", \"geometry\": \"" +
             GeometryName(Code->Geometry) + "\", \"module_size\": " + ShortestNumber(Code->ModuleSize) +
             ", \"background\": " + (Code->Background ? "true" : "false") +
             ", \"quiet_zone\": " + std::to_string(Code->QuietZone) +
             ", \"text\": " + JsonString(std::u16string_view(Code->Text)) + "}";
    } else {
      Out += ", \"error\": " + JsonString(std::string_view(Found.Kept.Reason)) + "}";
    }
  }
  return Out + (First ? "]\n" : "\n]\n");
}

// Counts failed blocks in Codes too, and one outcome other than Ok clears AllOk for the whole
// report. With no codes found, AllOk keeps its initial value.
CodeCheckReport CheckCodes(const cad::DxfDrawing& Drawing) {
  CodeCheckReport Report;
  for (const FoundCode& Found : FindCodes(Drawing)) {
    ++Report.Codes;
    // The check runs on the block itself; the reading kept by FindCodes is not used here.
    const cad::CodeCheck Check = cad::CheckBlock(*Found.Block);
    Report.Lines += OneLine(Found.Block->Name) + "\t";
    switch (Check.Outcome) {
      case cad::CheckOutcome::Ok: Report.Lines += "ok"; break;
      case cad::CheckOutcome::Differs:
        Report.Lines += "differs (" + std::to_string(Check.DifferingModules) +
                        (Check.DifferingModules == 1 ? " module)" : " modules)");
        break;
      case cad::CheckOutcome::UnreadableGeometry: Report.Lines += "unreadable geometry"; break;
      case cad::CheckOutcome::NoText: Report.Lines += "no text"; break;
    }
    if (Check.Outcome != cad::CheckOutcome::Ok) {
      Report.AllOk = false;
      // The count says all there is when modules differ; else the reason tells why.
      const bool Counted = Check.Outcome == cad::CheckOutcome::Differs && Check.DifferingModules > 0;
      // Three differing modules give "differs (3 modules)" alone, whereas Differs with a count of
      // 0 also gets its reason, if there is one.
      if (!Counted && !Check.Reason.empty()) Report.Lines += ": " + Check.Reason;
    }
    Report.Lines += "\n";
  }
  return Report;
}

}  // namespace orvane::tools
