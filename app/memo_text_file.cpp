#include "memo_text_file.h"

#include "platform/files.h"

namespace orvane {

std::filesystem::path MemoTextFilePath(const std::filesystem::path& ExecutablePath) {
  return ExecutablePath.parent_path() / "QRCodeTextTemp.txt";
}

std::optional<std::u16string> MemoTextFile::Read() {
  const std::optional<std::string> Bytes = platform::ReadFileBytes(FPath);
  if (!Bytes) return std::nullopt;
  platform::DecodedText Decoded = platform::DecodeText(*Bytes);
  FEncoding = Decoded.Encoding;
  return platform::NormalizeLineBreaks(Decoded.Text);
}

void MemoTextFile::Write(const std::u16string& Text) {
  // A text the code page cannot hold would lose characters for good.
  const platform::TextEncoding Encoding = platform::CanEncodeExactly(Text, FEncoding) || FEncoding != platform::TextEncoding::Ansi
                                              ? FEncoding
                                              : platform::TextEncoding::Utf8;
  platform::WriteFileAtomically(FPath, platform::EncodeText(Text, Encoding));
}

}  // namespace orvane
