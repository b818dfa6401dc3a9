#pragma once
// Files beside the executable: where it is, reading a whole file, and replacing a file so that
// a failed write never leaves it half written.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvane::platform {

// A file that cannot be written; the message names it.
class EFileWriteError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The full path of the running executable.
std::filesystem::path ExecutablePath();

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& Path);

// Writes Bytes to a temporary file beside Path and renames it over Path once it is complete.
// Raises EFileWriteError when that fails; Path then keeps its previous content.
void WriteFileAtomically(const std::filesystem::path& Path, const std::string& Bytes);

}  // namespace orvane::platform
