// The memo text file's decoding under any bytes: it never fails, every line break comes out as
// CR LF, and a text written back in the encoding that was read decodes to the same text. The
// strict UTF-8 decoding of standard input and command lines either refuses the bytes or gives a
// text whose UTF-8 is those bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fault.h"
#include "platform/text_encoding.h"
#include "unicode/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace orvane::platform;
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);

  const DecodedText Decoded = DecodeText(Bytes);
  const std::u16string Memo = NormalizeLineBreaks(Decoded.Text);
  for (std::size_t I = 0; I < Memo.size(); ++I) {
    if (Memo[I] == u'\r' && (I + 1 == Memo.size() || Memo[I + 1] != u'\n')) Fault("a lone CR");
    if (Memo[I] == u'\n' && (I == 0 || Memo[I - 1] != u'\r')) Fault("a lone LF");
  }
  if (NormalizeLineBreaks(Memo) != Memo) Fault("line breaks change on a second pass");
  if (CanEncodeExactly(Memo, Decoded.Encoding)) {
    const DecodedText Again = DecodeText(EncodeText(Memo, Decoded.Encoding));
    if (Again.Text != Memo) Fault("the text read back differs");
  }
  const DecodedText AsUtf8 = DecodeText(EncodeText(Memo, TextEncoding::Utf8));
  if (AsUtf8.Encoding != TextEncoding::Utf8) Fault("UTF-8 with its mark is not read as UTF-8");

  std::size_t InvalidOffset = Size + 1;
  const std::optional<std::u16string> Strict = orvane::unicode::DecodeUtf8(Bytes, &InvalidOffset);
  if (Strict) {
    if (TextToUtf8(*Strict) != Bytes) Fault("strict UTF-8 does not give back its bytes");
  } else if (InvalidOffset >= Size) {
    Fault("refused UTF-8 without an offset inside it");
  }
  return 0;
}
