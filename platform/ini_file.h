#pragma once
// An INI file as Windows profile files behave: section and key names match without regard to
// case and to blanks around them; writing a key changes only that key's line, adds a missing
// key at the end of its section and a missing section at the end of the file, and keeps every
// other line (other sections, keys, comments, blank lines) as it was.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "text_encoding.h"

namespace orvane::platform {

class IniFile {
public:
  // The file's lines, or an empty file when it does not exist or cannot be read.
  static IniFile Load(const std::filesystem::path& Path);
  // The file from its bytes.
  static IniFile Parse(std::string_view Bytes);

  // The value of the key (blanks around it and one pair of enclosing quotes removed), or
  // nothing when the section or the key is missing.
  std::optional<std::u16string> ReadString(std::u16string_view Section, std::u16string_view Key) const;
  // The value as a decimal integer; Default when it is missing or is not one.
  int ReadInteger(std::u16string_view Section, std::u16string_view Key, int Default) const;

  void WriteString(std::u16string_view Section, std::u16string_view Key, std::u16string_view Value);
  void WriteInteger(std::u16string_view Section, std::u16string_view Key, int Value);

  // The file's bytes in the encoding it was read in (the ANSI code page for a new file), or as
  // UTF-8 with its mark when that encoding cannot hold the text.
  std::string Bytes() const;
  // Replaces the file as a whole; raises EFileWriteError when it cannot be written.
  void Save(const std::filesystem::path& Path) const;

private:
  struct Line {
    std::u16string Text;
    std::u16string Ending;  // the line break after it as read: CR LF, LF, CR or nothing
  };
  // The index of the section's header line, or nothing.
  std::optional<std::size_t> FindSection(std::u16string_view Section) const;
  // The index of the key's line inside the section that starts at Header.
  std::optional<std::size_t> FindKey(std::size_t Header, std::u16string_view Key) const;
  std::size_t SectionEnd(std::size_t Header) const;

  std::vector<Line> FLines;
  TextEncoding FEncoding = TextEncoding::Ansi;
};

}  // namespace orvane::platform
