#pragma once
// The seam inside files.cpp's services: files.cpp holds what every system shares (the names of
// the temporary files, following links, the error raised), and one file per system, which the
// build picks (posix/files.cpp, win32/files.cpp), reads, writes and replaces through the
// system's own calls. Not for use outside the platform layer.

#include <filesystem>
#include <string>

namespace orvane::platform::detail {

// Given by files.cpp.

// The path as UTF-8 bytes.
std::string PathText(const std::filesystem::path& Path);
// The file a path names after following its symbolic links, so that a save replaces (or, for a
// dangling link, creates) the link's target and the link stays.
std::filesystem::path FollowLinks(std::filesystem::path Path);
// Removes the temporary files that a run killed in the middle of a save left beside Path: they
// carry the number of the process that made them, and that process is gone.
void RemoveStaleTemporaries(const std::filesystem::path& Path);
// A new temporary name beside Path, carrying this process's number.
std::filesystem::path NewTemporaryName(const std::filesystem::path& Path);
// Why a device, a pipe, a FIFO or a socket in a file's place is not read.
inline constexpr const char* NotAFileReason = "通常のファイルではありません";

// Given by the system's file.

unsigned long ProcessId();
// True when no process with the number runs any more.
bool ProcessIsGone(unsigned long Id);

}  // namespace orvane::platform::detail
