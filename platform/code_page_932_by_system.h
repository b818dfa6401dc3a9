#pragma once
// The seam inside code_page_932.cpp: the system's converter, which one file per system gives
// (posix/code_page_932.cpp, win32/code_page_932.cpp). Not for use outside the platform layer.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform::detail {

// The text of Bytes, which hold whole characters of code page 932 only, by the system's
// converter; nothing when it leaves one undefined, with InvalidOffset set to where that starts.
std::optional<std::u16string> SystemCodePage932ToText(std::string_view Bytes, std::size_t& InvalidOffset);

}  // namespace orvane::platform::detail
