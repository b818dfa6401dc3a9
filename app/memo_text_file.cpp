#include "memo_text_file.h"

#include "platform/files.h"

namespace orvane {

std::filesystem::path MemoTextFilePath(const std::filesystem::path& ExecutablePath) {
  return ExecutablePath.parent_path() / "QRCodeTextTemp.txt";
}

std::optional<std::u16string> MemoTextFile::Read() {
  const platform::FileContent Content = platform::ReadWholeFile(FPath);
  FUnreadable = Content.Result == platform::FileContent::Failed;
  if (Content.Result != platform::FileContent::Read) return std::nullopt;
  const platform::DecodedText Decoded = platform::DecodeText(Content.Bytes);
  FEncoding = Decoded.Encoding;
  std::u16string Text = platform::NormalizeLineBreaks(Decoded.Text);
  if (Decoded.Lossy) FLossyText = Text;
  return Text;
}

void MemoTextFile::Write(const std::u16string& Text) {
  if (FUnreadable || (FLossyText && *FLossyText == Text)) return;
  // A text the code page cannot hold would lose characters for good.
  const platform::TextEncoding Encoding = platform::CanEncodeExactly(Text, FEncoding) || FEncoding != platform::TextEncoding::Ansi
                                              ? FEncoding
                                              : platform::TextEncoding::Utf8;
  platform::WriteFileAtomically(FPath, platform::EncodeText(Text, Encoding));
}

}  // namespace orvane
