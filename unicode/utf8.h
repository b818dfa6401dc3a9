#pragma once
// UTF-8 to and from the program's UTF-16 text: the one codec that the encoder's byte modes and
// the files, standard input and command lines of the platform layer share.
//
// Text to bytes never fails: a lone surrogate becomes U+FFFD. Bytes to text comes in two kinds:
// strict (DecodeUtf8, for input that must be UTF-8 and is refused otherwise) and lenient
// (Utf8ToText, for files, where each byte that does not decode becomes U+FFFD).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::unicode {

// UTF-8 for a text; lone surrogates become U+FFFD.
std::string TextToUtf8(std::u16string_view Text);
// The length of TextToUtf8(Text) in bytes, without building it.
long long Utf8Length(std::u16string_view Text);

// The UTF-16 form of valid UTF-8 Bytes. For invalid input (a stray continuation byte, a
// truncated or overlong sequence, a surrogate, a code point above U+10FFFF) returns nothing
// and sets InvalidOffset, when given, to the offset of the first byte that cannot be read.
std::optional<std::u16string> DecodeUtf8(std::string_view Bytes, std::size_t* InvalidOffset = nullptr);

// The text of UTF-8 bytes, U+FFFD for each byte that does not decode, in one pass. Lossy, when
// given, tells whether any byte did not decode.
std::u16string Utf8ToText(std::string_view Bytes, bool* Lossy = nullptr);

// The code point that starts at Offset (< Bytes.size()) and the number of its bytes, or 0 when
// no valid sequence starts there.
std::size_t DecodeUtf8CodePoint(std::string_view Bytes, std::size_t Offset, char32_t& CodePoint);

// Appends a code point as one or two UTF-16 code units.
void AppendCodePoint(std::u16string& Text, char32_t CodePoint);

// True when the text has a surrogate that is not part of a pair (which no UTF-8 holds).
bool HasLoneSurrogate(std::u16string_view Text);

}  // namespace orvane::unicode
