#pragma once
// Files beside the executable: where it is, reading a whole file, and replacing a file so that
// a failed write never leaves it half written.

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
// that fails part-way is a failure, never a shorter file; so is a folder in the file's place.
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

// Writes Bytes to a temporary file beside Path, flushes it to the disk and renames it over
// Path. The new file keeps the old one's permission bits; a symbolic link is written through
// to its target; a read-only file is not replaced. When no temporary file can be created beside
// it (a folder that takes no new files) an existing, writable Path is overwritten in place.
// Raises EFileWriteError with the system's reason when that fails; Path then keeps its
// previous content, except after a failed overwrite in place.
void WriteFileAtomically(const std::filesystem::path& Path, const std::string& Bytes);

// The prefix and suffix of the temporary files that WriteFileAtomically makes beside Path.
std::string TemporaryNamePrefix(const std::filesystem::path& Path);
inline constexpr const char* TemporaryNameSuffix = ".orvane-tmp";

}  // namespace orvane::platform
