#include "overflow_message.h"

#include "platform/number_format.h"

namespace orvane {

std::u16string OverflowMessage(const SymbolOverflow& Overflow, TErrorCorrectionOrdinal Level) {
  static const char16_t* const Levels[] = {u"L", u"M", u"Q", u"H"};
  const std::u16string Unit = Overflow.InBytes ? u" バイト" : u" 文字";
  return u"文字が多すぎて QR コードにできません。バージョン 40・誤り訂正レベル " + std::u16string(Levels[Level]) +
         u" に入るのは " + platform::IntegerText(Overflow.Capacity) + Unit + u"までで、この文字は " + platform::IntegerText(Overflow.Needed) + Unit +
         u"（" + platform::IntegerText(Overflow.Needed - Overflow.Capacity) + Unit + u"超過）です。";
}

}  // namespace orvane
