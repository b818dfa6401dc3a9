#include "app/error_message.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/files.h"

namespace orvane {
namespace {

std::u16string MessageOf(const std::function<void()>& Fail) {
  try {
    Fail();
  } catch (...) {
    return CurrentErrorMessage();
  }
  ADD_FAILURE() << "nothing was thrown";
  return {};
}

TEST(ErrorMessage, IsTheExceptionsOwnTextOrThatTheErrorIsUnknown) {
  struct Case {
    std::function<void()> Fail;
    std::u16string Message;
  };
  const Case Cases[] = {
      {[] { throw std::runtime_error("\xE5\x9B\xB3\xE9\x9D\xA2 A-1"); }, u"図面 A-1"},
      {[] { platform::RaiseWriteError("a.txt", "full"); }, u"\"a.txt\" に書き込めません: full"},
      {[] { throw std::runtime_error("bad \xFF byte"); }, u"bad \uFFFD byte"},
      {[] { throw 42; }, u"不明なエラーです。"},
      {[] { throw std::u16string(u"not an exception"); }, u"不明なエラーです。"},
  };
  for (const Case& C : Cases) EXPECT_EQ(MessageOf(C.Fail), C.Message);
}

}  // namespace
}  // namespace orvane
