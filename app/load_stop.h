#pragma once
// Stopping a nanoCAD load that the insertion gave up on (the user cancelled, or the wait ran
// out). nanoCAD cannot be made to take back a load once it has it, so the block file guards each
// block by a stop file (cad::StopGuardStart): once the insertion has written that file, the load
// begins no more blocks. A block it had begun is finished all the same, so the insertion keeps
// its undo step open until nanoCAD has ended the load; then the stop file goes again, and the
// block file loads in full when the user loads it by hand.

#include <filesystem>
#include <string>

#include "cad/automation.h"
#include "insertion_outcome.h"
#include "insertion_progress.h"

namespace orvane {

// The stop file of the load of BlockFile that carries Token, beside it as a full path:
// "makeQRCode.lsp" and token "0123456789ABCDEF" give "makeQRCode.0123456789ABCDEF.stop". Named
// after the token, it stops that load alone.
std::filesystem::path LoadStopFile(const std::filesystem::path& BlockFile, const std::u16string& Token);

// Removes the stop files that loads of BlockFile given up on earlier left beside it, when
// nanoCAD has no load of theirs running any more (it is idle).
void RemoveStaleStopFiles(const std::filesystem::path& BlockFile);

// Tells the load to stop by writing StopFile, then asks Document's CMDACTIVE at an interval, up to a
// limit, until the load has ended, Progress showing the wait, and removes StopFile once it has.
// None when the load had ended already; Stopped or Awaited (the stop file could not be written)
// when it ended within the wait; StillRunning when it had not, StopFile then left for it.
// Raises what the document's calls raise.
LoadStop StopLoad(const cad::CadEnvironment& Cad, cad::CadDocument& Document, const std::filesystem::path& StopFile,
                  InsertionProgress& Progress);

}  // namespace orvane
