#pragma once
// Files: where the executable is, reading a whole file, and replacing a file so that a failed
// write never leaves it half written.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvane::platform {

// A file that cannot be written; the message names it and gives the system's reason.
class EFileWriteError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Raises EFileWriteError for Path: the message, in the user's language and UTF-8 like every
// message the program raises, names the file and gives Why, the system's reason.
[[noreturn]] void RaiseWriteError(const std::filesystem::path& Path, const std::string& Why);

// The full path of the running executable.
std::filesystem::path ExecutablePath();

// A whole file as read: its bytes, or that it does not exist, or that reading it failed. A read
// that fails part-way is a failure, never a shorter file; so is anything but a regular file in
// its place (a folder, a device, a FIFO), which is never waited on.
struct FileContent {
  enum Outcome { Read, Missing, Failed };
  Outcome Result = Missing;
  std::string Bytes;
  // The system's reason when reading failed.
  std::string Reason;
};
FileContent ReadWholeFile(const std::filesystem::path& Path);

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& Path);

// Saves Bytes as Path's content. A regular file (or a new one) is replaced: Bytes go to a
// temporary file beside it, flushed to the disk and renamed over it; the new file keeps the old
// one's permission bits, owner and group (the group alone when the owner cannot be given), and a
// symbolic link is written through to its target. A read-only file is not replaced. When the
// folder takes no new files or lets only the owner rename over the file (the sticky bit), the
// file is overwritten in place once the disk space for it is reserved. Anything else (a device
// such as /dev/null or NUL, a FIFO) is written directly, never truncated nor replaced.
// Raises EFileWriteError with the system's reason when that fails (a folder or a loop of links
// in the file's place, a full disk); a file then keeps its previous content.
void WriteFileAtomically(const std::filesystem::path& Path, const std::string& Bytes);

// Removes the file at Path. True when no file is there any more (it was removed, or none was);
// false when the system keeps it, or a folder is in its place, which stays.
bool RemoveFile(const std::filesystem::path& Path);

// The prefix and suffix of the temporary files that WriteFileAtomically makes beside Path.
std::string TemporaryNamePrefix(const std::filesystem::path& Path);
inline constexpr const char* TemporaryNameSuffix = ".orvane-tmp";

}  // namespace orvane::platform
