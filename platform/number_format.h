#pragma once
// Numbers typed by the user.

#include <optional>
#include <string>

namespace orvane::platform {

// An integer in decimal digits, with a minus sign when negative ("12", "-3").
std::u16string IntegerText(long long Value);

// A decimal integer with an optional sign, nothing else; nothing when the text is not one.
std::optional<int> ParseInteger(std::u16string_view Text);

// A decimal number in the user's number format (the user's decimal separator; blanks around it
// allowed, an exponent allowed); nothing when the text is not one. A number too large for a
// double is an infinity, one too close to zero is zero, both with the number's sign.
std::optional<double> ParseUserDecimal(std::u16string_view Text);

// The user's decimal separator: the system's setting on Windows, else a full stop.
char16_t DecimalSeparator();

}  // namespace orvane::platform
