#include "error_message.h"

#include <exception>

#include "platform/text_encoding.h"

namespace orvane {

std::u16string CurrentErrorMessage() {
  try {
    throw;
  } catch (const std::exception& Error) {
    return platform::Utf8ToText(Error.what());
  } catch (...) {
    return u"不明なエラーです。";
  }
}

}  // namespace orvane
