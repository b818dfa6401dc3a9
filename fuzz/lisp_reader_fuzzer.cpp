// The simulated CAD host's AutoLISP reader under any text: it loads the file or reports a load
// error with a line and column inside the text, and a load, failed or not, never takes a block
// out of the drawing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fault.h"
#include "cad/sim/lisp_reader.h"
#include "platform/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace orvane::cad::sim;
  const std::u16string Text =
      orvane::platform::Utf8ToText(std::string_view(reinterpret_cast<const char*>(Data), Size));
  Drawing Target;
  Target.Blocks[u"Kept"] = {};
  // findfile finds nothing, whatever the disk holds, so that a run does not depend on the machine.
  const std::optional<LoadError> Error = LoadLispText(Text, Target, [](const std::u16string&) { return false; });
  if (!Target.Blocks.count(u"Kept")) Fault("a load took a block out of the drawing");
  if (!Error) return 0;
  int Lines = 1;
  for (char16_t C : Text) Lines += C == u'\n';
  if (Error->Line < 1 || Error->Line > Lines || Error->Column < 1) Fault("a load error outside the text");
  if (Error->Column > static_cast<int>(Text.size()) + 1) Fault("a column past the text");
  if (Error->Message.empty()) Fault("a load error without a message");
  return 0;
}
