#pragma once
// UTF-8 input from outside the program (files, standard input, command lines) into the
// program's UTF-16 text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

// The UTF-16 form of valid UTF-8 Bytes. For invalid input (a stray continuation byte, a
// truncated or overlong sequence, a surrogate, a code point above U+10FFFF) returns nothing
// and sets InvalidOffset, when given, to the offset of the first byte that cannot be read.
std::optional<std::u16string> DecodeUtf8(std::string_view Bytes, std::size_t* InvalidOffset = nullptr);

// The code point that starts at Offset (< Bytes.size()) and the number of its bytes, or 0 when
// no valid sequence starts there.
std::size_t DecodeUtf8CodePoint(std::string_view Bytes, std::size_t Offset, char32_t& CodePoint);

// Appends a code point as one or two UTF-16 code units.
void AppendCodePoint(std::u16string& Text, char32_t CodePoint);

}  // namespace orvane::platform
