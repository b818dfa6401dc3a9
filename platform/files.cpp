#include "files.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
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

namespace {

std::string PathText(const fs::path& Path) {
  const std::u8string Text = Path.u8string();
  return std::string(Text.begin(), Text.end());
}

#ifdef _WIN32
using SystemError = DWORD;

// The system's text for an error code, in UTF-8, without the trailing line break.
std::string Reason(SystemError Code) {
  wchar_t* Buffer = nullptr;
  const DWORD Length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::wstring Wide = Length > 0 ? std::wstring(Buffer, Length) : L"error " + std::to_wstring(Code);
  if (Buffer != nullptr) LocalFree(Buffer);
  while (!Wide.empty() && (Wide.back() == L'\r' || Wide.back() == L'\n' || Wide.back() == L' ')) Wide.pop_back();
  const int Size = WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), nullptr, 0, nullptr, nullptr);
  std::string Text(Size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), Text.data(), Size, nullptr, nullptr);
  return Text;
}

struct HandleCloser {
  HANDLE Handle;
  ~HandleCloser() {
    if (Handle != INVALID_HANDLE_VALUE) CloseHandle(Handle);
  }
};

unsigned long ProcessId() { return GetCurrentProcessId(); }

bool ProcessIsGone(unsigned long Id) {
  HANDLE Process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(Id));
  if (Process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD Code = 0;
  const bool Gone = GetExitCodeProcess(Process, &Code) && Code != STILL_ACTIVE;
  CloseHandle(Process);
  return Gone;
}
#else
using SystemError = int;
std::string Reason(SystemError Code) { return std::strerror(Code); }

struct DescriptorCloser {
  int Descriptor;
  ~DescriptorCloser() {
    if (Descriptor >= 0) ::close(Descriptor);
  }
};

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }
bool ProcessIsGone(unsigned long Id) { return ::kill(static_cast<pid_t>(Id), 0) != 0 && errno == ESRCH; }
#endif

// The file a path names after following its symbolic links, so that a save replaces the
// link's target and the link stays.
fs::path FollowLinks(fs::path Path) {
  std::error_code Error;
  for (int Hops = 0; Hops < 40 && fs::is_symlink(fs::symlink_status(Path, Error)); ++Hops) {
    const fs::path Target = fs::read_symlink(Path, Error);
    if (Error) break;
    Path = Target.is_absolute() ? Target : Path.parent_path() / Target;
  }
  return Path;
}

// Removes the temporary files that a run killed in the middle of a save left beside Path: they
// carry the number of the process that made them, and that process is gone.
void RemoveStaleTemporaries(const fs::path& Path) {
  const std::string Prefix = TemporaryNamePrefix(Path);
  const std::string Suffix = TemporaryNameSuffix;
  std::error_code Error;
  fs::directory_iterator Entries(Path.parent_path().empty() ? fs::path(".") : Path.parent_path(), Error);
  if (Error) return;
  for (const fs::directory_entry& Entry : Entries) {
    const std::string Name = PathText(Entry.path().filename());
    if (Name.size() <= Prefix.size() + Suffix.size() || Name.compare(0, Prefix.size(), Prefix) != 0 ||
        Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
      continue;
    const std::string Rest = Name.substr(Prefix.size());
    const std::size_t Dot = Rest.find('.');
    if (Dot == 0 || Dot == std::string::npos) continue;
    unsigned long Owner = 0;
    bool Digits = true;
    for (std::size_t I = 0; I < Dot; ++I) {
      if (Rest[I] < '0' || Rest[I] > '9') Digits = false;
      else Owner = Owner * 10 + static_cast<unsigned long>(Rest[I] - '0');
    }
    if (Digits && (Owner == ProcessId() || ProcessIsGone(Owner))) fs::remove(Entry.path(), Error);
  }
}

fs::path NewTemporaryName(const fs::path& Path) {
  static std::mt19937_64 Names{std::random_device{}()};
  const std::string Name = TemporaryNamePrefix(Path) + std::to_string(ProcessId()) + "." +
                           std::to_string(Names() % 1000000000) + TemporaryNameSuffix;
  return Path.parent_path() / fs::path(std::u8string(Name.begin(), Name.end()));
}

}  // namespace

void RaiseWriteError(const fs::path& Path, const std::string& Why) {
  throw EFileWriteError("\"" + PathText(Path) + "\" に書き込めません: " + Why);
}

std::string TemporaryNamePrefix(const fs::path& Path) { return PathText(Path.filename()) + "."; }

#ifdef _WIN32

FileContent ReadWholeFile(const fs::path& Path) {
  FileContent Content;
  HandleCloser File{CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (File.Handle == INVALID_HANDLE_VALUE) {
    const DWORD Code = GetLastError();
    if (Code == ERROR_FILE_NOT_FOUND || Code == ERROR_PATH_NOT_FOUND) return Content;
    Content.Result = FileContent::Failed;
    Content.Reason = Reason(Code);
    return Content;
  }
  LARGE_INTEGER Size{};
  if (GetFileSizeEx(File.Handle, &Size)) Content.Bytes.reserve(static_cast<std::size_t>(Size.QuadPart));
  char Buffer[65536];
  for (;;) {
    DWORD Got = 0;
    if (!ReadFile(File.Handle, Buffer, sizeof Buffer, &Got, nullptr)) {
      Content.Result = FileContent::Failed;
      Content.Reason = Reason(GetLastError());
      Content.Bytes.clear();
      return Content;
    }
    if (Got == 0) break;
    Content.Bytes.append(Buffer, Got);
  }
  Content.Result = FileContent::Read;
  return Content;
}

namespace {

// Writes every byte; false with the system's error when it cannot.
bool WriteAll(HANDLE File, const std::string& Bytes, SystemError& Error) {
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    const DWORD Chunk = static_cast<DWORD>(std::min<std::size_t>(Bytes.size() - Done, 1u << 20));
    DWORD Written = 0;
    if (!WriteFile(File, Bytes.data() + Done, Chunk, &Written, nullptr)) {
      Error = GetLastError();
      return false;
    }
    Done += Written;
  }
  return true;
}

void OverwriteInPlace(const fs::path& Shown, const fs::path& Target, const std::string& Bytes) {
  HandleCloser File{CreateFileW(Target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (File.Handle == INVALID_HANDLE_VALUE) RaiseWriteError(Shown, Reason(GetLastError()));
  SystemError Error = 0;
  if (!WriteAll(File.Handle, Bytes, Error) || !SetEndOfFile(File.Handle) || !FlushFileBuffers(File.Handle))
    RaiseWriteError(Shown, Reason(Error != 0 ? Error : GetLastError()));
}

}  // namespace

void WriteFileAtomically(const fs::path& Path, const std::string& Bytes) {
  const fs::path Target = FollowLinks(Path);
  const DWORD Attributes = GetFileAttributesW(Target.c_str());
  const bool Exists = Attributes != INVALID_FILE_ATTRIBUTES;
  if (Exists && (Attributes & FILE_ATTRIBUTE_DIRECTORY)) RaiseWriteError(Path, Reason(ERROR_DIRECTORY));
  if (Exists && (Attributes & FILE_ATTRIBUTE_READONLY)) RaiseWriteError(Path, Reason(ERROR_ACCESS_DENIED));
  RemoveStaleTemporaries(Target);

  fs::path Temporary;
  HANDLE Created = INVALID_HANDLE_VALUE;
  for (int Attempt = 0; Attempt < 16 && Created == INVALID_HANDLE_VALUE; ++Attempt) {
    Temporary = NewTemporaryName(Target);
    Created = CreateFileW(Temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (Created == INVALID_HANDLE_VALUE) {
    const DWORD Code = GetLastError();
    if (Exists && Code == ERROR_ACCESS_DENIED) return OverwriteInPlace(Path, Target, Bytes);
    RaiseWriteError(Path, Reason(Code));
  }
  {
    HandleCloser File{Created};
    SystemError Error = 0;
    if (!WriteAll(File.Handle, Bytes, Error) || !FlushFileBuffers(File.Handle)) {
      if (Error == 0) Error = GetLastError();
      CloseHandle(File.Handle);
      File.Handle = INVALID_HANDLE_VALUE;
      DeleteFileW(Temporary.c_str());
      RaiseWriteError(Path, Reason(Error));
    }
  }
  // ReplaceFile keeps the old file's attributes and access rights; a new file is simply moved.
  if (Exists && ReplaceFileW(Target.c_str(), Temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return;
  if (!MoveFileExW(Temporary.c_str(), Target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD Code = GetLastError();
    DeleteFileW(Temporary.c_str());
    RaiseWriteError(Path, Reason(Code));
  }
}

#else

FileContent ReadWholeFile(const fs::path& Path) {
  FileContent Content;
  DescriptorCloser File{::open(Path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (File.Descriptor < 0) {
    if (errno == ENOENT) return Content;
    Content.Result = FileContent::Failed;
    Content.Reason = Reason(errno);
    return Content;
  }
  struct stat Status {};
  if (::fstat(File.Descriptor, &Status) == 0 && S_ISREG(Status.st_mode))
    Content.Bytes.reserve(static_cast<std::size_t>(Status.st_size));
  char Buffer[65536];
  for (;;) {
    const ssize_t Got = ::read(File.Descriptor, Buffer, sizeof Buffer);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) {
      Content.Result = FileContent::Failed;
      Content.Reason = Reason(errno);
      Content.Bytes.clear();
      return Content;
    }
    if (Got == 0) break;
    Content.Bytes.append(Buffer, static_cast<std::size_t>(Got));
  }
  Content.Result = FileContent::Read;
  return Content;
}

namespace {

// Writes every byte; false with errno set when it cannot.
bool WriteAll(int Descriptor, const std::string& Bytes) {
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t Written = ::write(Descriptor, Bytes.data() + Done, Bytes.size() - Done);
    if (Written < 0 && errno == EINTR) continue;
    if (Written < 0) return false;
    Done += static_cast<std::size_t>(Written);
  }
  return true;
}

// Makes the rename itself survive a power cut; file systems that cannot sync a folder are
// left as they are.
void SyncFolder(const fs::path& Folder) {
  DescriptorCloser Directory{::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (Directory.Descriptor >= 0) ::fsync(Directory.Descriptor);
}

void OverwriteInPlace(const fs::path& Shown, const fs::path& Target, const std::string& Bytes) {
  DescriptorCloser File{::open(Target.c_str(), O_WRONLY | O_CLOEXEC)};
  if (File.Descriptor < 0) RaiseWriteError(Shown, Reason(errno));
  if (!WriteAll(File.Descriptor, Bytes) || ::ftruncate(File.Descriptor, static_cast<off_t>(Bytes.size())) != 0 ||
      ::fsync(File.Descriptor) != 0)
    RaiseWriteError(Shown, Reason(errno));
  const int Closing = ::close(File.Descriptor);
  File.Descriptor = -1;
  if (Closing != 0) RaiseWriteError(Shown, Reason(errno));
}

}  // namespace

void WriteFileAtomically(const fs::path& Path, const std::string& Bytes) {
  const fs::path Target = FollowLinks(Path);
  struct stat Old {};
  const bool Exists = ::stat(Target.c_str(), &Old) == 0;
  if (Exists && S_ISDIR(Old.st_mode)) RaiseWriteError(Path, Reason(EISDIR));
  // A file that nobody may write is read-only, also for an administrator, as on Windows.
  if (Exists) {
    int Code = 0;
    if (::access(Target.c_str(), W_OK) != 0) Code = errno;
    else if ((Old.st_mode & 0222) == 0) Code = EACCES;
    if (Code != 0) RaiseWriteError(Path, Reason(Code));
  }
  RemoveStaleTemporaries(Target);

  fs::path Temporary;
  int Descriptor = -1;
  for (int Attempt = 0; Attempt < 16 && Descriptor < 0; ++Attempt) {
    Temporary = NewTemporaryName(Target);
    Descriptor = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Exists ? 0600 : 0666);
    if (Descriptor < 0 && errno != EEXIST) break;
  }
  if (Descriptor < 0) {
    const int Code = errno;
    if (Exists && (Code == EACCES || Code == EPERM)) return OverwriteInPlace(Path, Target, Bytes);
    RaiseWriteError(Path, Reason(Code));
  }
  DescriptorCloser File{Descriptor};
  // The temporary file goes, Path stays as it was.
  auto Fail = [&](int Code) {
    if (File.Descriptor >= 0) ::close(File.Descriptor);
    File.Descriptor = -1;
    ::unlink(Temporary.c_str());
    RaiseWriteError(Path, Reason(Code));
  };
  if (Exists) {
    // Ownership can only be kept by an administrator; the permission bits always.
    [[maybe_unused]] const int Owned = ::fchown(File.Descriptor, Old.st_uid, Old.st_gid);
    if (::fchmod(File.Descriptor, Old.st_mode & 07777) != 0) Fail(errno);
  }
  if (!WriteAll(File.Descriptor, Bytes)) Fail(errno);
  if (::fsync(File.Descriptor) != 0) Fail(errno);
  const int Closing = ::close(File.Descriptor);
  File.Descriptor = -1;
  if (Closing != 0) Fail(errno);
  if (::rename(Temporary.c_str(), Target.c_str()) != 0) Fail(errno);
  SyncFolder(Target.parent_path());
}

#endif

std::optional<std::string> ReadFileBytes(const fs::path& Path) {
  FileContent Content = ReadWholeFile(Path);
  if (Content.Result != FileContent::Read) return std::nullopt;
  return std::move(Content.Bytes);
}

}  // namespace orvane::platform
