// orvane-qr's command-line parser under any arguments (the input split at zero bytes): it gives
// options inside their ranges or one error line, and never raises.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fault.h"
#include "tools/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace orvane::tools;
  std::vector<std::string> Arguments;
  std::string Current;
  for (std::size_t I = 0; I < Size; ++I) {
    if (Data[I] == 0) {
      Arguments.push_back(Current);
      Current.clear();
    } else {
      Current.push_back(static_cast<char>(Data[I]));
    }
  }
  if (Size > 0) Arguments.push_back(Current);

  const ParseResult Result = ParseCommandLine(Arguments);
  if (!Result.Error.empty()) {
    if (Result.Error.find('\n') != std::string::npos) Fault("the error is more than one line");
    return 0;
  }
  const Options& O = Result.Parsed;
  if (O.Level > orvane::ecoH) Fault("level");
  if (O.Version < 0 || O.Version > 40) Fault("version");
  if (O.QuietZone < 0 || O.QuietZone > 100) Fault("quiet zone");
  if (EncodingName(O.Encoding) == nullptr) Fault("an encoding the encoder does not know");
  if (O.BlockName && O.Type != OutputType::Lisp && O.Type != OutputType::Dxf)
    Fault("block name without -t lsp or -t dxf");
  if (O.Text && Arguments.empty()) Fault("a text from nowhere");
  return 0;
}
