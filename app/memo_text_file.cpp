#include "memo_text_file.h"

#include <cstdio>
#include <ctime>

#include "platform/files.h"

namespace orvane {

std::filesystem::path MemoTextFilePath(const std::filesystem::path& ExecutablePath) {
  return ExecutablePath.parent_path() / "QRCodeTextTemp.txt";
}

namespace {

// The memo's text of the file's bytes: decoded, every line break as CR LF.
platform::DecodedText TextOfBytes(std::string_view Bytes) {
  platform::DecodedText Decoded = platform::DecodeText(Bytes);
  platform::NormalizeLineBreaksInPlace(Decoded.Text);
  return Decoded;
}

}  // namespace

std::optional<std::u16string> MemoTextFile::Read() {
  platform::FileContent Content = platform::ReadWholeFile(FPath);
  FReason = Content.Reason;
  FFound = Content.Result == platform::FileContent::Read     ? Found::Text
           : Content.Result == platform::FileContent::Missing ? Found::Missing
                                                              : Found::Unreadable;
  if (FFound != Found::Text) return std::nullopt;
  platform::DecodedText Decoded = TextOfBytes(Content.Bytes);
  FEncoding = Decoded.Encoding;
  // The bytes, not a copy of the text: they give the same text again when it is needed, in half
  // the memory or less, and only at the end.
  if (Decoded.Lossy) FLossyBytes = std::move(Content.Bytes);
  return std::move(Decoded.Text);
}

void MemoTextFile::Save(const std::u16string& Text, bool Edited) {
  switch (FFound) {
    case Found::Unreadable: {
      if (!Edited) return;
      const std::filesystem::path Saved = WriteRecovered(Text);
      throw platform::EFileWriteError("\"" + platform::TextToUtf8(FPath.u16string()) +
                                      "\" は読み込めなかったため書き換えていません。入力した文字は \"" +
                                      platform::TextToUtf8(Saved.u16string()) + "\" に保存しました。");
    }
    case Found::Text:
      if (!Edited || (FLossyBytes && TextOfBytes(*FLossyBytes).Text == Text)) return;
      break;
    case Found::Nothing:
    case Found::Missing: break;
  }
  // A text the code page cannot hold would lose characters for good.
  const platform::TextEncoding Encoding = platform::CanEncodeExactly(Text, FEncoding) || FEncoding != platform::TextEncoding::Ansi
                                              ? FEncoding
                                              : platform::TextEncoding::Utf8;
  platform::WriteFileAtomically(FPath, platform::EncodeText(Text, Encoding));
}

std::filesystem::path MemoTextFile::WriteRecovered(const std::u16string& Text) const {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
#ifdef _WIN32
  localtime_s(&Local, &Now);
#else
  localtime_r(&Now, &Local);
#endif
  char Stamp[32];
  std::strftime(Stamp, sizeof Stamp, "%Y%m%d-%H%M%S", &Local);
  const std::string Suffix = std::string(".recovered-") + Stamp;
  auto NameNumbered = [&](int Count) {
    std::filesystem::path Name = FPath.parent_path() / FPath.stem();
    Name += Count > 1 ? Suffix + "-" + std::to_string(Count) + ".txt" : Suffix + ".txt";
    return Name;
  };
  std::filesystem::path Name = NameNumbered(1);
  for (int Count = 2; std::filesystem::symlink_status(Name).type() != std::filesystem::file_type::not_found; ++Count)
    Name = NameNumbered(Count);
  platform::WriteFileAtomically(Name, platform::EncodeText(Text, platform::TextEncoding::Utf8));
  return Name;
}

}  // namespace orvane
