#pragma once
// UTF-16 to UTF-8, as the byte modes carry text. A lone surrogate becomes U+FFFD.

#include <string>

namespace orvane {

std::string Utf16ToUtf8(std::u16string_view Text);
// The length of Utf16ToUtf8(Text) in bytes, without building it.
long long Utf8Length(std::u16string_view Text);

}  // namespace orvane
