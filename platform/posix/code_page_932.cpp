// Code page 932 by glibc's iconv, whose CP932 maps every character as Windows does.

#include <iconv.h>

#include <memory>
#include <type_traits>

#include "platform/code_page_932_by_system.h"

namespace orvane::platform::detail {

namespace {

struct IconvClose {
  void operator()(iconv_t Converter) const { iconv_close(Converter); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvClose>;

}  // namespace

std::optional<std::u16string> SystemCodePage932ToText(std::string_view Bytes, std::size_t& InvalidOffset) {
  const Converter Open(iconv_open("UTF-16LE", "CP932"));
  if (Open.get() == reinterpret_cast<iconv_t>(-1)) {
    InvalidOffset = 0;
    return std::nullopt;
  }
  // Every character of the code page is one UTF-16 unit, so two bytes out per byte in suffice.
  std::string Out(Bytes.size() * 2, '\0');
  char* In = const_cast<char*>(Bytes.data());
  std::size_t InLeft = Bytes.size();
  char* OutNext = Out.data();
  std::size_t OutLeft = Out.size();
  if (iconv(Open.get(), &In, &InLeft, &OutNext, &OutLeft) == static_cast<std::size_t>(-1)) {
    InvalidOffset = static_cast<std::size_t>(In - Bytes.data());
    return std::nullopt;
  }
  std::u16string Text;
  Text.reserve((Out.size() - OutLeft) / 2);
  for (const char* P = Out.data(); P + 1 < OutNext; P += 2)
    Text.push_back(static_cast<char16_t>(static_cast<unsigned char>(P[0]) | static_cast<unsigned char>(P[1]) << 8));
  return Text;
}

}  // namespace orvane::platform::detail
