#include "files.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace orvane::platform {

namespace fs = std::filesystem;

fs::path ExecutablePath() {
#ifdef _WIN32
  std::wstring Buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length = GetModuleFileNameW(nullptr, Buffer.data(), static_cast<DWORD>(Buffer.size()));
    if (Length < Buffer.size()) {
      Buffer.resize(Length);
      return fs::path(Buffer);
    }
    Buffer.resize(Buffer.size() * 2);
  }
#else
  std::error_code Error;
  fs::path Path = fs::read_symlink("/proc/self/exe", Error);
  return Error ? fs::path() : Path;
#endif
}

std::optional<std::string> ReadFileBytes(const fs::path& Path) {
  std::ifstream File(Path, std::ios::binary);
  if (!File) return std::nullopt;
  std::ostringstream Bytes;
  Bytes << File.rdbuf();
  if (File.bad()) return std::nullopt;
  return std::move(Bytes).str();
}

namespace {

// The message in the user's language, UTF-8 like every message the program raises.
[[noreturn]] void RaiseWriteError(const fs::path& Path, const std::string& Reason) {
  const std::u8string Name = Path.u8string();
  throw EFileWriteError(std::string("\"")
                            .append(reinterpret_cast<const char*>(Name.data()), Name.size())
                            .append("\" に書き込めません: ")
                            .append(Reason));
}

#ifndef _WIN32
// Flushes the file's data to the disk, so that the rename never exposes an empty file after a
// crash.
bool SyncFile(const fs::path& Path) {
  const int Descriptor = ::open(Path.c_str(), O_RDONLY);
  if (Descriptor < 0) return false;
  const bool Synced = ::fsync(Descriptor) == 0;
  ::close(Descriptor);
  return Synced;
}
#endif

}  // namespace

void WriteFileAtomically(const fs::path& Path, const std::string& Bytes) {
  std::random_device Seed;
  fs::path Temporary = Path;
  Temporary += std::string(".").append(std::to_string(Seed() % 1000000)).append(".tmp");
  std::error_code Ignored;
  {
    std::ofstream File(Temporary, std::ios::binary | std::ios::trunc);
    if (!File) RaiseWriteError(Path, "フォルダーに書き込めません");
    File.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    File.close();
    if (!File) {
      fs::remove(Temporary, Ignored);
      RaiseWriteError(Path, "書き込みに失敗しました");
    }
  }
#ifdef _WIN32
  if (!MoveFileExW(Temporary.c_str(), Path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    fs::remove(Temporary, Ignored);
    RaiseWriteError(Path, "ファイルを置き換えられません");
  }
#else
  if (!SyncFile(Temporary)) {
    fs::remove(Temporary, Ignored);
    RaiseWriteError(Path, "書き込みに失敗しました");
  }
  std::error_code Error;
  fs::rename(Temporary, Path, Error);
  if (Error) {
    fs::remove(Temporary, Ignored);
    RaiseWriteError(Path, "書き込みに失敗しました（" + Error.message() + "）");
  }
#endif
}

}  // namespace orvane::platform
