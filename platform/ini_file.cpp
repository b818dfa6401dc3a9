#include "ini_file.h"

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

}  // namespace

IniFile IniFile::Load(const std::filesystem::path& Path) {
  const std::optional<std::string> Bytes = ReadFileBytes(Path);
  return Bytes ? Parse(*Bytes) : IniFile();
}

IniFile IniFile::Parse(std::string_view Bytes) {
  IniFile File;
  const DecodedText Decoded = DecodeText(Bytes);
  File.FEncoding = Decoded.Encoding;
  const std::u16string& Text = Decoded.Text;
  std::size_t Start = 0;
  while (Start < Text.size()) {
    std::size_t End = Start;
    while (End < Text.size() && Text[End] != u'\r' && Text[End] != u'\n') ++End;
    Line L{Text.substr(Start, End - Start), u""};
    if (End < Text.size()) {
      const bool CrLf = Text[End] == u'\r' && End + 1 < Text.size() && Text[End + 1] == u'\n';
      L.Ending = CrLf ? u"\r\n" : std::u16string(1, Text[End]);
      End += L.Ending.size();
    }
    File.FLines.push_back(std::move(L));
    Start = End;
  }
  return File;
}

std::optional<std::size_t> IniFile::FindSection(std::u16string_view Section) const {
  for (std::size_t I = 0; I < FLines.size(); ++I) {
    const auto Name = SectionName(FLines[I].Text);
    if (Name && SameName(*Name, Section)) return I;
  }
  return std::nullopt;
}

std::size_t IniFile::SectionEnd(std::size_t Header) const {
  std::size_t I = Header + 1;
  while (I < FLines.size() && !SectionName(FLines[I].Text)) ++I;
  return I;
}

std::optional<std::size_t> IniFile::FindKey(std::size_t Header, std::u16string_view Key) const {
  const std::size_t End = SectionEnd(Header);
  for (std::size_t I = Header + 1; I < End; ++I) {
    const std::u16string& Text = FLines[I].Text;
    const std::size_t Equals = Text.find(u'=');
    if (Equals == std::u16string::npos || IsComment(Text)) continue;
    if (SameName(std::u16string_view(Text).substr(0, Equals), Key)) return I;
  }
  return std::nullopt;
}

std::optional<std::u16string> IniFile::ReadString(std::u16string_view Section, std::u16string_view Key) const {
  const auto Header = FindSection(Section);
  if (!Header) return std::nullopt;
  const auto Index = FindKey(*Header, Key);
  if (!Index) return std::nullopt;
  const std::u16string& Text = FLines[*Index].Text;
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
  auto Header = FindSection(Section);
  if (!Header) {
    if (!FLines.empty() && FLines.back().Ending.empty()) FLines.back().Ending = u"\r\n";
    FLines.push_back({u"[" + std::u16string(Section) + u"]", u"\r\n"});
    Header = FLines.size() - 1;
  }
  if (const auto Index = FindKey(*Header, Key)) {
    std::u16string& Text = FLines[*Index].Text;
    Text = std::u16string(Trim(std::u16string_view(Text).substr(0, Text.find(u'=')))) + u"=" + std::u16string(Value);
    return;
  }
  // After the section's last line that is not blank.
  std::size_t Insert = SectionEnd(*Header);
  while (Insert > *Header + 1 && Trim(FLines[Insert - 1].Text).empty()) --Insert;
  if (FLines[Insert - 1].Ending.empty()) FLines[Insert - 1].Ending = u"\r\n";
  FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(Insert),
                {std::u16string(Key) + u"=" + std::u16string(Value), u"\r\n"});
}

void IniFile::WriteInteger(std::u16string_view Section, std::u16string_view Key, int Value) {
  const std::string Digits = std::to_string(Value);
  WriteString(Section, Key, std::u16string(Digits.begin(), Digits.end()));
}

std::string IniFile::Bytes() const {
  std::u16string Text;
  for (const Line& L : FLines) Text += L.Text + L.Ending;
  const TextEncoding Encoding = CanEncodeExactly(Text, FEncoding) ? FEncoding : TextEncoding::Utf8;
  return EncodeText(Text, Encoding);
}

void IniFile::Save(const std::filesystem::path& Path) const { WriteFileAtomically(Path, Bytes()); }

}  // namespace orvane::platform
