#include "ini_file.h"

#include <algorithm>

#include "files.h"
#include "number_format.h"

namespace orvane::platform {

namespace {

bool IsBlank(char16_t C) { return C == u' ' || C == u'\t'; }

std::u16string_view Trim(std::u16string_view Text) {
  while (!Text.empty() && IsBlank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && IsBlank(Text.back())) Text.remove_suffix(1);
  return Text;
}

char16_t FoldCase(char16_t C) { return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C; }

bool SameName(std::u16string_view A, std::u16string_view B) {
  A = Trim(A);
  B = Trim(B);
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (FoldCase(A[I]) != FoldCase(B[I])) return false;
  return true;
}

// The name of a section header line "[name]", or nothing for any other line.
std::optional<std::u16string_view> SectionName(std::u16string_view Line) {
  Line = Trim(Line);
  if (Line.empty() || Line.front() != u'[') return std::nullopt;
  const std::size_t Close = Line.find(u']');
  if (Close == std::u16string_view::npos) return std::nullopt;
  return Line.substr(1, Close - 1);
}

bool IsComment(std::u16string_view Line) {
  Line = Trim(Line);
  return !Line.empty() && (Line.front() == u';' || Line.front() == u'#');
}

bool HasLineBreak(std::u16string_view Text) { return Text.find_first_of(u"\r\n") != std::u16string_view::npos; }

}  // namespace

IniFile IniFile::Load(const std::filesystem::path& Path) {
  std::string Reason;
  return TryLoad(Path, Reason).value_or(IniFile());
}

std::optional<IniFile> IniFile::TryLoad(const std::filesystem::path& Path, std::string& Reason) {
  FileContent Content = ReadWholeFile(Path);
  if (Content.Result == FileContent::Failed) {
    Reason = Content.Reason;
    return std::nullopt;
  }
  IniFile File;
  File.FBytes = std::move(Content.Bytes);
  File.FEncoding = MarkedEncoding(File.FBytes);
  return File;
}

IniFile IniFile::Parse(std::string_view Bytes) {
  IniFile File;
  File.FBytes = std::string(Bytes);
  File.FEncoding = MarkedEncoding(Bytes);
  return File;
}

std::size_t IniFile::BodyStart() const { return ByteOrderMark(FEncoding).size(); }

std::size_t IniFile::UnitSize() const {
  return FEncoding == TextEncoding::Utf16LE || FEncoding == TextEncoding::Utf16BE ? 2 : 1;
}

char16_t IniFile::UnitAt(std::size_t Offset) const {
  const auto Byte = [this](std::size_t I) { return static_cast<char16_t>(static_cast<unsigned char>(FBytes[I])); };
  switch (FEncoding) {
    case TextEncoding::Utf16LE: return static_cast<char16_t>(Byte(Offset) | (Byte(Offset + 1) << 8));
    case TextEncoding::Utf16BE: return static_cast<char16_t>((Byte(Offset) << 8) | Byte(Offset + 1));
    default: return Byte(Offset);  // no lead or trail byte of a multi-byte character is CR or LF
  }
}

IniFile::Span IniFile::LineAt(std::size_t Start) const {
  const std::size_t Unit = UnitSize(), Size = FBytes.size();
  std::size_t I = Start;
  while (I + Unit <= Size && UnitAt(I) != u'\r' && UnitAt(I) != u'\n') I += Unit;
  if (I + Unit > Size) return {Start, Size, Size};
  if (UnitAt(I) == u'\r' && I + 2 * Unit <= Size && UnitAt(I + Unit) == u'\n') return {Start, I, I + 2 * Unit};
  return {Start, I, I + Unit};
}

std::u16string IniFile::LineText(const Span& Line) const {
  if (Line.TextEnd == Line.Start) return {};
  return DecodeAs(std::string_view(FBytes).substr(Line.Start, Line.TextEnd - Line.Start), FEncoding);
}

void IniFile::Insert(std::size_t Offset, std::size_t Replaced, std::u16string_view Text) {
  if (!CanEncodeExactly(Text, FEncoding)) {
    // Only now does the file change as a whole: its lines keep their text in UTF-8.
    const std::size_t Before = DecodeText(FBytes.substr(0, Offset)).Text.size();
    const std::size_t Gone = DecodeText(FBytes.substr(0, Offset + Replaced)).Text.size() - Before;
    std::u16string Whole = DecodeText(FBytes).Text;
    Whole.replace(Before, Gone, Text);
    FEncoding = TextEncoding::Utf8;
    FBytes = EncodeText(Whole, FEncoding);
    return;
  }
  FBytes.replace(Offset, Replaced, EncodeAs(Text, FEncoding));
}

std::optional<IniFile::Span> IniFile::FindSection(std::u16string_view Section) const {
  for (std::size_t Start = BodyStart(); Start < FBytes.size();) {
    const Span Line = LineAt(Start);
    const std::u16string Text = LineText(Line);
    const auto Name = SectionName(Text);
    if (Name && SameName(*Name, Section)) return Line;
    Start = Line.End;
  }
  return std::nullopt;
}

std::optional<IniFile::Span> IniFile::FindKey(const Span& Header, std::u16string_view Key) const {
  for (std::size_t Start = Header.End; Start < FBytes.size();) {
    const Span Line = LineAt(Start);
    const std::u16string Text = LineText(Line);
    if (SectionName(Text)) break;
    const std::size_t Equals = Text.find(u'=');
    if (Equals != std::u16string::npos && !IsComment(Text) &&
        SameName(std::u16string_view(Text).substr(0, Equals), Key))
      return Line;
    Start = Line.End;
  }
  return std::nullopt;
}

std::optional<std::u16string> IniFile::ReadString(std::u16string_view Section, std::u16string_view Key) const {
  const auto Header = FindSection(Section);
  if (!Header) return std::nullopt;
  const auto Line = FindKey(*Header, Key);
  if (!Line) return std::nullopt;
  const std::u16string Text = LineText(*Line);
  std::u16string_view Value = Trim(std::u16string_view(Text).substr(Text.find(u'=') + 1));
  if (Value.size() >= 2 && (Value.front() == u'"' || Value.front() == u'\'') && Value.back() == Value.front())
    Value = Value.substr(1, Value.size() - 2);
  return std::u16string(Value);
}

int IniFile::ReadInteger(std::u16string_view Section, std::u16string_view Key, int Default) const {
  const std::optional<std::u16string> Value = ReadString(Section, Key);
  return Value ? ParseInteger(*Value).value_or(Default) : Default;
}

void IniFile::WriteString(std::u16string_view Section, std::u16string_view Key, std::u16string_view Value) {
  // A line break would end the line early and let the rest of the value start keys or sections.
  if (HasLineBreak(Section) || HasLineBreak(Key) || HasLineBreak(Value))
    throw EIniLineBreak("A settings key or value cannot hold a line break");
  if ((FBytes.size() - std::min(FBytes.size(), BodyStart())) % UnitSize() != 0) {
    // A UTF-16 file cut inside its last code unit cannot take new units after the stray byte:
    // it turns into UTF-8 first, its lines keeping their text.
    FBytes = EncodeText(DecodeText(FBytes).Text, TextEncoding::Utf8);
    FEncoding = TextEncoding::Utf8;
  }
  const std::u16string Ending = u"\r\n";
  auto Header = FindSection(Section);
  if (!Header) {
    std::u16string Added;
    // The file's last line needs its line break before the new section starts.
    if (FBytes.size() >= BodyStart() + UnitSize()) {
      const char16_t LastUnit = UnitAt(FBytes.size() - UnitSize());
      if (LastUnit != u'\r' && LastUnit != u'\n') Added = Ending;
    }
    Added.append(1, u'[').append(Section).append(1, u']').append(Ending);
    Insert(FBytes.size(), 0, Added);
    Header = FindSection(Section);
  }
  if (const auto Line = FindKey(*Header, Key)) {
    const std::u16string Text = LineText(*Line);
    const std::u16string Name(Trim(std::u16string_view(Text).substr(0, Text.find(u'='))));
    Insert(Line->Start, Line->TextEnd - Line->Start, Name + u"=" + std::u16string(Value));
    return;
  }
  // After the section's last line that is not blank.
  Span Last = *Header;
  for (std::size_t Start = Header->End; Start < FBytes.size();) {
    const Span Line = LineAt(Start);
    const std::u16string Text = LineText(Line);
    if (SectionName(Text)) break;
    if (!Trim(Text).empty()) Last = Line;
    Start = Line.End;
  }
  std::u16string Added = std::u16string(Key) + u"=" + std::u16string(Value) + Ending;
  if (Last.End == Last.TextEnd) Added = Ending + Added;
  Insert(Last.End, 0, Added);
}

void IniFile::WriteInteger(std::u16string_view Section, std::u16string_view Key, int Value) {
  const std::string Digits = std::to_string(Value);
  WriteString(Section, Key, std::u16string(Digits.begin(), Digits.end()));
}

void IniFile::Save(const std::filesystem::path& Path) const { WriteFileAtomically(Path, FBytes); }

}  // namespace orvane::platform
