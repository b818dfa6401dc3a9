/*
 * Fetches Windows' message for an error code as UTF-16, cutting the line break and spaces at its
 * end.
 */
#include "system_error_text.h"

#include <windows.h>

namespace orvane::platform::win32 {

std::u16string SystemErrorText(unsigned long Code) {
  wchar_t* Buffer = nullptr;
  // The system allocates the text itself and stores its address in Buffer, so LocalFree must
  // release it. Placeholders such as %1 stay as they are, since no arguments are given.
  const DWORD Length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(Code), 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::u16string Text;
  if (Length > 0 && Buffer != nullptr) Text.assign(reinterpret_cast<const char16_t*>(Buffer), Length);
  if (Buffer != nullptr) LocalFree(Buffer);
  while (!Text.empty() && (Text.back() == u'\r' || Text.back() == u'\n' || Text.back() == u' ')) Text.pop_back();
  return Text;
}

}  // namespace orvane::platform::win32
