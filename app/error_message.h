#pragma once
// What the user reads when something the program does fails with an exception.

#include <string>

namespace orvane {

// The message for the exception being handled: a std::exception's own text (UTF-8, as every
// message the program raises, read leniently), and for anything else that the error is
// unknown. Call it only inside a catch block.
std::u16string CurrentErrorMessage();

}  // namespace orvane
