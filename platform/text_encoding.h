#pragma once
// Text files in the encodings the program meets: UTF-8, UTF-16 in either byte order (each told
// apart by its byte-order mark), and the system's ANSI code page for files without a mark.
// The ANSI code page is the active code page on Windows; elsewhere it is UTF-8 without a mark.

#include <cstdint>
#include <string>
#include <string_view>

#include "unicode/utf8.h"

namespace orvane::platform {

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

struct DecodedText {
  std::u16string Text;
  TextEncoding Encoding = TextEncoding::Ansi;
  // True when some bytes did not decode and became U+FFFD: writing the text back would not
  // give the same bytes.
  bool Lossy = false;
};

// The byte-order mark a file in the encoding starts with (EF BB BF, FF FE, FE FF; none for
// ANSI), and the encoding whose mark starts Bytes (ANSI when none does).
std::string_view ByteOrderMark(TextEncoding Encoding);
TextEncoding MarkedEncoding(std::string_view Bytes);

// The text of bytes in the encoding, without a mark; U+FFFD for what does not decode, as
// DecodeText. Lossy, when given, tells whether anything did not decode.
std::u16string DecodeAs(std::string_view Bytes, TextEncoding Encoding, bool* Lossy = nullptr);
// The bytes of a text in the encoding, without a mark.
std::string EncodeAs(std::u16string_view Text, TextEncoding Encoding);

// Decides the encoding by the byte-order mark (EF BB BF, FF FE, FE FF; none: ANSI), drops the
// mark and decodes. Never fails: bytes that do not decode become U+FFFD, and so does an odd
// last byte of a UTF-16 file.
DecodedText DecodeText(std::string_view Bytes);

// The bytes of a text file in the encoding, its byte-order mark first when it has one.
std::string EncodeText(std::u16string_view Text, TextEncoding Encoding);

// True when the encoding holds every character of the text exactly.
bool CanEncodeExactly(std::u16string_view Text, TextEncoding Encoding);

// The ANSI code page: its text for bytes (lenient, U+FFFD for what does not decode) and its
// bytes for a text (characters it lacks become its replacement character).
std::u16string AnsiToText(std::string_view Bytes, bool* Lossy = nullptr);
std::string TextToAnsi(std::u16string_view Text);
// The code page number in force, 65001 where it is UTF-8.
unsigned AnsiCodePage();

// UTF-8, the encoding of the program's messages and of every file without a mark here, is
// the codec's (unicode/utf8.h): the text for bytes with U+FFFD for what does not decode, and
// the bytes for a text.
using unicode::TextToUtf8;
using unicode::Utf8ToText;

// Every line break (CR LF, CR or LF) as CR LF.
std::u16string NormalizeLineBreaks(std::u16string_view Text);
// The same in place: a text whose line breaks are all CR LF already is left as it is, not copied.
void NormalizeLineBreaksInPlace(std::u16string& Text);

}  // namespace orvane::platform
