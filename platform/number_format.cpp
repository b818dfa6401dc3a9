#include "number_format.h"

#include <charconv>
#include <cmath>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvane::platform {

namespace {

// The text as ASCII, or nothing when it holds anything else.
std::optional<std::string> Ascii(std::u16string_view Text) {
  std::string Result;
  for (char16_t C : Text) {
    if (C > 127) return std::nullopt;
    Result.push_back(static_cast<char>(C));
  }
  return Result;
}

}  // namespace

std::u16string IntegerText(long long Value) {
  const std::string Digits = std::to_string(Value);
  return std::u16string(Digits.begin(), Digits.end());
}

std::optional<int> ParseInteger(std::u16string_view Text) {
  const std::optional<std::string> Digits = Ascii(Text);
  if (!Digits || Digits->empty()) return std::nullopt;
  const char* First = Digits->data();
  const char* Last = First + Digits->size();
  // One sign at most: "+-3" is not a number.
  if (*First == '+') ++First;
  if (First != Last && *First == '-' && First != Digits->data()) return std::nullopt;
  int Value = 0;
  const auto [Stop, Error] = std::from_chars(First, Last, Value);
  if (First == Last || Error != std::errc() || Stop != Last) return std::nullopt;
  return Value;
}

char16_t DecimalSeparator() {
#ifdef _WIN32
  wchar_t Separator[4] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Separator, 4) > 0 && Separator[0] != 0)
    return static_cast<char16_t>(Separator[0]);
#endif
  return u'.';
}

std::optional<double> ParseUserDecimal(std::u16string_view Text) {
  while (!Text.empty() && (Text.front() == u' ' || Text.front() == u'\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == u' ' || Text.back() == u'\t')) Text.remove_suffix(1);
  std::string Number;
  const char16_t Separator = DecimalSeparator();
  bool SeparatorSeen = false;
  for (char16_t C : Text) {
    if (C == Separator && !SeparatorSeen) {
      Number.push_back('.');
      SeparatorSeen = true;
    } else if ((C >= u'0' && C <= u'9') || C == u'+' || C == u'-' || C == u'e' || C == u'E') {
      Number.push_back(static_cast<char>(C));
    } else {
      return std::nullopt;
    }
  }
  if (Number.empty()) return std::nullopt;
  const char* First = Number.data();
  const char* Last = First + Number.size();
  if (*First == '+') ++First;
  if (First != Last && *First == '-' && First != Number.data()) return std::nullopt;
  double Value = 0;
  const auto [Stop, Error] = std::from_chars(First, Last, Value);
  if (First == Last || Stop != Last) return std::nullopt;
  if (Error == std::errc::result_out_of_range) {
    // A number all the same: too large for a double, or too close to zero.
    const bool Negative = *First == '-';
    const std::size_t Exponent = Number.find_first_of("eE");
    const bool Large = Exponent == std::string::npos || Number[Exponent + 1] != '-';
    return Large ? (Negative ? -HUGE_VAL : HUGE_VAL) : (Negative ? -0.0 : 0.0);
  }
  if (Error != std::errc()) return std::nullopt;
  return Value;
}

}  // namespace orvane::platform
