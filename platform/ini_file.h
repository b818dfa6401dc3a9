#pragma once
// An INI file as Windows profile files behave: section and key names match without regard to
// case and to blanks around them; writing a key changes only that key's line, adds a missing
// key at the end of its section and a missing section at the end of the file, and keeps every
// other line (other sections, keys, comments, blank lines) byte for byte as it was, also bytes
// that do not decode.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "text_encoding.h"

namespace orvane::platform {

// A key or value that would break the file's line structure: it holds a CR or an LF.
class EIniLineBreak : public std::invalid_argument {
public:
  using std::invalid_argument::invalid_argument;
};

class IniFile {
public:
  // The file, or an empty file when it does not exist or cannot be read.
  static IniFile Load(const std::filesystem::path& Path);
  // The file, an empty file when it does not exist, or nothing with the system's reason when
  // it exists but cannot be read whole.
  static std::optional<IniFile> TryLoad(const std::filesystem::path& Path, std::string& Reason);
  // The file from its bytes.
  static IniFile Parse(std::string_view Bytes);

  // The value of the key (blanks around it and one pair of enclosing quotes removed), or
  // nothing when the section or the key is missing.
  std::optional<std::u16string> ReadString(std::u16string_view Section, std::u16string_view Key) const;
  // The value as a decimal integer; Default when it is missing or is not one.
  int ReadInteger(std::u16string_view Section, std::u16string_view Key, int Default) const;

  // Raise EIniLineBreak when the key or the value holds a line break; the file stays as it was.
  void WriteString(std::u16string_view Section, std::u16string_view Key, std::u16string_view Value);
  void WriteInteger(std::u16string_view Section, std::u16string_view Key, int Value);

  // The file's bytes in the encoding it was read in (the ANSI code page for a new file), or as
  // UTF-8 with its mark once a written line needed characters that encoding cannot hold.
  const std::string& Bytes() const { return FBytes; }
  // Replaces the file as a whole; raises EFileWriteError when it cannot be written.
  void Save(const std::filesystem::path& Path) const;

private:
  // One line as byte offsets into FBytes: its text, then its line break (CR LF, LF, CR or none).
  struct Span {
    std::size_t Start, TextEnd, End;
  };
  std::size_t BodyStart() const;
  std::size_t UnitSize() const;
  char16_t UnitAt(std::size_t Offset) const;
  Span LineAt(std::size_t Start) const;
  std::u16string LineText(const Span& Line) const;
  // Puts Text in the file at Offset, re-encoding the whole file as UTF-8 first when the file's
  // encoding cannot hold it.
  void Insert(std::size_t Offset, std::size_t Replaced, std::u16string_view Text);

  std::optional<Span> FindSection(std::u16string_view Section) const;
  std::optional<Span> FindKey(const Span& Header, std::u16string_view Key) const;

  std::string FBytes;
  TextEncoding FEncoding = TextEncoding::Ansi;
};

}  // namespace orvane::platform
