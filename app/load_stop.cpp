#include "load_stop.h"

#include <system_error>

#include "cad/cad_connection.h"
#include "platform/files.h"

namespace orvane {

namespace {

// A block under way when the load is told to stop is finished first, which for a large one (a
// version 40 symbol is some 16,000 entmakes) takes nanoCAD a while: CMDACTIVE is asked at this
// interval, up to as long as the block itself was waited for.
constexpr int LoadEndPollInterval = 250;
constexpr int LoadEndWaitLimit = 60000;

// The path in full, as the block file gives it to findfile, which looks a bare name up along the
// CAD's support path.
std::filesystem::path FullPath(const std::filesystem::path& Path) {
  std::error_code Failed;
  std::filesystem::path Full = std::filesystem::absolute(Path, Failed);
  return Failed ? Path : Full;
}

// Writes StopFile (true when it could), so that the load begins no more blocks.
bool WriteStopFile(const std::filesystem::path& StopFile) {
  try {
    platform::WriteFileAtomically(StopFile, "");
    return true;
  } catch (const platform::EFileWriteError&) {
    return false;
  }
}

}  // namespace

std::filesystem::path LoadStopFile(const std::filesystem::path& BlockFile, const std::u16string& Token) {
  const std::filesystem::path Full = FullPath(BlockFile);
  std::filesystem::path Name = Full.stem();
  Name += u"." + Token + u".stop";
  return Full.parent_path() / Name;
}

void RemoveStaleStopFiles(const std::filesystem::path& BlockFile) {
  const std::u16string Stem = BlockFile.stem().u16string() + u".", Suffix = u".stop";
  std::error_code Failed;
  for (std::filesystem::directory_iterator At(FullPath(BlockFile).parent_path(), Failed), End; !Failed && At != End;
       At.increment(Failed)) {
    const std::u16string Name = At->path().filename().u16string();
    // The stem, a dot, the token's 16 hexadecimal digits, ".stop".
    if (Name.size() != Stem.size() + 16 + Suffix.size() || Name.compare(0, Stem.size(), Stem) != 0 ||
        Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
      continue;
    const std::u16string Token = Name.substr(Stem.size(), 16);
    if (Token.find_first_not_of(u"0123456789ABCDEF") == std::u16string::npos) platform::RemoveFile(At->path());
  }
}

LoadStop StopLoad(const cad::CadEnvironment& Cad, cad::CadDocument& Document, const std::filesystem::path& StopFile,
                  InsertionProgress& Progress) {
  const bool Told = WriteStopFile(StopFile);
  for (int Waited = 0;; Waited += LoadEndPollInterval) {
    if (cad::CadIsIdle(Document)) {
      if (Told) platform::RemoveFile(StopFile);
      if (Waited == 0) return LoadStop::None;
      return Told ? LoadStop::Stopped : LoadStop::Awaited;
    }
    if (Waited >= LoadEndWaitLimit) return LoadStop::StillRunning;
    Progress.ShowWait(Waited + LoadEndPollInterval, LoadEndWaitLimit);
    Cad.Screen.Sleep(LoadEndPollInterval);
  }
}

}  // namespace orvane
