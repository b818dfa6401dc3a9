#pragma once
// The system's own words for a Windows error code or an HRESULT, as FormatMessageW gives them.

#include <string>

namespace orvane::platform::win32 {

// The system's text for Code without its trailing line break; empty when the system has none.
std::u16string SystemErrorText(unsigned long Code);

}  // namespace orvane::platform::win32
