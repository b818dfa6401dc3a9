// The DXF reader under any bytes: it reads a drawing or refuses it with a reason that names a
// line of the file; whatever it reads, the kept code of every entity and the check of every
// block answer without a fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cad/code_check.h"
#include "cad/dxf_reader.h"
#include "fault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace orvane::cad;
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  const DxfReading Read = ReadDxf(Bytes);
  if (!Read.Drawing) {
    int Lines = 1;
    for (char C : Bytes) Lines += C == '\n';
    if (Read.Line < 1 || Read.Line > Lines) Fault("a refusal that names a line outside the file");
    if (Read.Reason.rfind("line " + std::to_string(Read.Line) + ": ", 0) != 0) Fault("a reason without its line");
    return 0;
  }
  if (!Read.Reason.empty()) Fault("a drawing read with a reason");
  for (const DxfBlock& Block : Read.Drawing->Blocks) {
    for (const DxfEntity& Entity : Block.Entities) {
      const KeptCodeReading Kept = ReadKeptCode(Entity.XData);
      if (Kept.Code.has_value() != Kept.Reason.empty()) Fault("a kept code with a reason, or a refusal without one");
    }
    const CodeCheck Check = CheckBlock(Block);
    if ((Check.Outcome == CheckOutcome::Ok) != Check.Reason.empty()) Fault("a check's reason does not fit its outcome");
  }
  return 0;
}
