#pragma once
// The memo text file "QRCodeTextTemp.txt" in the folder of the user's files (beside the
// executable, or ~/.config/orvane for a program installed into a system folder). Reading decides the encoding
// by the byte-order mark (UTF-8, UTF-16 LE or BE, else the ANSI code page) and remembers it;
// writing uses the remembered encoding with its mark.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/text_encoding.h"

namespace orvane {

// "QRCodeTextTemp.txt" in the folder of ExecutablePath (the path platform::UserFilesPath gave).
std::filesystem::path MemoTextFilePath(const std::filesystem::path& ExecutablePath);

class MemoTextFile {
public:
  // What the read at start-up found.
  enum class Found { Nothing, Missing, Text, Unreadable };

  explicit MemoTextFile(std::filesystem::path Path) : FPath(std::move(Path)) {}

  // The file's text with every line break as CR LF, or nothing when it does not exist or
  // cannot be read whole (a folder, a device or a FIFO in its place counts as unreadable).
  // Bytes that do not decode become U+FFFD.
  std::optional<std::u16string> Read();
  // Saves the memo's Text; Edited tells whether the user changed it since Read. A file that Read
  // found is written only when Edited. Writing would destroy what this run never understood, so
  // the file is left as it is when Read found it but could not read it (an edited text then goes
  // beside it, see WriteRecovered, and platform::EFileWriteError names both files), and when
  // Read replaced undecodable bytes and Text is still what it returned. Otherwise writes the
  // text in the remembered encoding (the ANSI code page when nothing was read), or as UTF-8 with
  // its mark when that encoding cannot hold the text exactly. Raises platform::EFileWriteError
  // when a file cannot be written; the previous file stays whole.
  void Save(const std::u16string& Text, bool Edited);

  Found Result() const { return FFound; }
  // The system's reason when the file could not be read.
  const std::string& Reason() const { return FReason; }
  platform::TextEncoding Encoding() const { return FEncoding; }
  const std::filesystem::path& Path() const { return FPath; }

private:
  // Writes Text beside the file under a new name that says it was recovered, with the local
  // date and time ("QRCodeTextTemp.recovered-20261216-153000.txt"), as UTF-8 with its mark, and
  // returns that name. Raises platform::EFileWriteError when it cannot be written.
  std::filesystem::path WriteRecovered(const std::u16string& Text) const;

  std::filesystem::path FPath;
  platform::TextEncoding FEncoding = platform::TextEncoding::Ansi;
  Found FFound = Found::Nothing;
  std::string FReason;
  // The bytes read, when decoding them replaced some.
  std::optional<std::string> FLossyBytes;
};

}  // namespace orvane
