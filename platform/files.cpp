#include "files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Why a device or a pipe in a file's place is not read.
const char* const NotAFileReason = "通常のファイルではありません";

// True when the name is one of the devices Windows keeps in every folder (NUL, CON, COM1, ...).
// (Older systems take them with an extension as well; the probe below finds those.)
bool IsDeviceName(const fs::path& Path) {
  std::wstring Name = Path.filename().wstring();
  while (!Name.empty() && (Name.back() == L' ' || Name.back() == L':')) Name.pop_back();
  for (wchar_t& C : Name) C = static_cast<wchar_t>(towupper(C));
  for (const wchar_t* Device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
    if (Name == Device) return true;
  return Name.size() == 4 && (Name.compare(0, 3, L"COM") == 0 || Name.compare(0, 3, L"LPT") == 0) &&
         Name[3] >= L'1' && Name[3] <= L'9';
}

// True when Path names something other than a file or a folder on a disk: a device or a pipe.
bool IsDevice(const fs::path& Path) {
  if (IsDeviceName(Path)) return true;
  HandleCloser Probe{CreateFileW(Path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
  return Probe.Handle != INVALID_HANDLE_VALUE && GetFileType(Probe.Handle) != FILE_TYPE_DISK;
}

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

// Why a device, a FIFO or a socket in a file's place is not read.
const char* const NotAFileReason = "通常のファイルではありません";

struct DescriptorCloser {
  int Descriptor;
  ~DescriptorCloser() {
    if (Descriptor >= 0) ::close(Descriptor);
  }
};

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }
bool ProcessIsGone(unsigned long Id) { return ::kill(static_cast<pid_t>(Id), 0) != 0 && errno == ESRCH; }
#endif

// The file a path names after following its symbolic links, so that a save replaces (or, for a
// dangling link, creates) the link's target and the link stays.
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

std::string TemporaryNamePrefix(const fs::path& Path) {
  // A name of up to 255 bytes is valid, but the temporary name adds some 30 to it: a long name
  // gives a shortened prefix, told apart from the prefixes of other long names by a hash of the
  // whole name.
  constexpr std::size_t Longest = 200, Kept = 180;
  const std::string Name = PathText(Path.filename());
  if (Name.size() + 1 <= Longest) return Name + ".";
  std::size_t Cut = Kept;
  while (Cut > 0 && (static_cast<unsigned char>(Name[Cut]) & 0xC0) == 0x80) --Cut;  // whole UTF-8 characters
  std::uint32_t Hash = 2166136261u;
  for (const char C : Name) Hash = (Hash ^ static_cast<unsigned char>(C)) * 16777619u;
  char Hex[9];
  std::snprintf(Hex, sizeof Hex, "%08x", static_cast<unsigned>(Hash));
  return Name.substr(0, Cut) + "~" + Hex + ".";
}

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
  // A device (NUL, CON, COM1) or a pipe has no end to read to.
  if (GetFileType(File.Handle) != FILE_TYPE_DISK) {
    Content.Result = FileContent::Failed;
    Content.Reason = NotAFileReason;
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

// A device or a pipe: written as it is, never truncated nor replaced.
void WriteToDevice(const fs::path& Path, const std::string& Bytes) {
  HandleCloser File{CreateFileW(Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (File.Handle == INVALID_HANDLE_VALUE) RaiseWriteError(Path, Reason(GetLastError()));
  SystemError Error = 0;
  if (!WriteAll(File.Handle, Bytes, Error)) RaiseWriteError(Path, Reason(Error));
}

// The file overwritten where it is, once the disk has room for all of it: a full disk leaves
// the previous file whole.
void OverwriteInPlace(const fs::path& Shown, const fs::path& Target, const std::string& Bytes) {
  HandleCloser File{CreateFileW(Target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (File.Handle == INVALID_HANDLE_VALUE) RaiseWriteError(Shown, Reason(GetLastError()));
  LARGE_INTEGER Size{};
  if (!GetFileSizeEx(File.Handle, &Size)) RaiseWriteError(Shown, Reason(GetLastError()));
  if (static_cast<unsigned long long>(Size.QuadPart) < Bytes.size()) {
    FILE_ALLOCATION_INFO Reserved{};
    Reserved.AllocationSize.QuadPart = static_cast<LONGLONG>(Bytes.size());
    if (!SetFileInformationByHandle(File.Handle, FileAllocationInfo, &Reserved, sizeof Reserved))
      RaiseWriteError(Shown, Reason(GetLastError()));
  }
  SystemError Error = 0;
  if (!WriteAll(File.Handle, Bytes, Error) || !SetEndOfFile(File.Handle) || !FlushFileBuffers(File.Handle))
    RaiseWriteError(Shown, Reason(Error != 0 ? Error : GetLastError()));
}

}  // namespace

void WriteFileAtomically(const fs::path& Path, const std::string& Bytes) {
  if (IsDevice(Path)) return WriteToDevice(Path, Bytes);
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
  // Without blocking: a FIFO in the file's place would wait for a writer for ever.
  DescriptorCloser File{::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (File.Descriptor < 0) {
    if (errno == ENOENT) return Content;
    Content.Result = FileContent::Failed;
    Content.Reason = Reason(errno);
    return Content;
  }
  struct stat Status {};
  if (::fstat(File.Descriptor, &Status) != 0 || !S_ISREG(Status.st_mode)) {
    // A device or a FIFO has no end to read to, and a folder is no file.
    Content.Result = FileContent::Failed;
    Content.Reason = S_ISDIR(Status.st_mode) ? Reason(EISDIR) : NotAFileReason;
    return Content;
  }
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

// Flushes and closes; false with errno set when either fails.
bool SyncAndClose(DescriptorCloser& File, bool MustSync) {
  const bool Synced = ::fsync(File.Descriptor) == 0 || (!MustSync && (errno == EINVAL || errno == EROFS || errno == ENOTSUP));
  const int Code = errno;
  const int Closing = ::close(File.Descriptor);
  File.Descriptor = -1;
  if (!Synced) errno = Code;
  return Synced && Closing == 0;
}

// A device, a FIFO or a socket: written as it is, never truncated nor replaced.
void WriteToDevice(const fs::path& Path, const std::string& Bytes) {
  DescriptorCloser File{::open(Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY)};
  if (File.Descriptor < 0) RaiseWriteError(Path, Reason(errno));
  if (!WriteAll(File.Descriptor, Bytes) || !SyncAndClose(File, false)) RaiseWriteError(Path, Reason(errno));
}

// Reserves the disk space for Size bytes of the open file without changing what it holds; false
// with errno set when the space is not there.
bool ReserveSpace(int Descriptor, off_t Size, off_t OldSize) {
  if (Size <= OldSize) return true;
#ifdef __linux__
  if (::fallocate(Descriptor, FALLOC_FL_KEEP_SIZE, 0, Size) == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOSYS) {
    const int Code = errno;
    [[maybe_unused]] const int Released = ::ftruncate(Descriptor, OldSize);  // what was reserved past the end
    errno = Code;
    return false;
  }
#endif
  // Without a reservation that keeps the size, the file grows for a moment and is cut back to its
  // previous size when the space is not there.
  const int Code = ::posix_fallocate(Descriptor, 0, Size);
  if (Code == 0) return true;
  [[maybe_unused]] const int Restored = ::ftruncate(Descriptor, OldSize);
  errno = Code;
  return false;
}

// The file overwritten where it is, once the disk has room for all of it: a full disk leaves
// the previous file whole.
void OverwriteInPlace(const fs::path& Shown, const fs::path& Target, const std::string& Bytes) {
  DescriptorCloser File{::open(Target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY)};
  if (File.Descriptor < 0) RaiseWriteError(Shown, Reason(errno));
  struct stat Status {};
  if (::fstat(File.Descriptor, &Status) != 0 ||
      !ReserveSpace(File.Descriptor, static_cast<off_t>(Bytes.size()), Status.st_size))
    RaiseWriteError(Shown, Reason(errno));
  if (!WriteAll(File.Descriptor, Bytes) || ::ftruncate(File.Descriptor, static_cast<off_t>(Bytes.size())) != 0 ||
      !SyncAndClose(File, true))
    RaiseWriteError(Shown, Reason(errno));
}

}  // namespace

void WriteFileAtomically(const fs::path& Path, const std::string& Bytes) {
  fs::path Target;
  struct stat Old {};
  const bool Exists = ::stat(Path.c_str(), &Old) == 0;
  if (Exists) {
    if (S_ISDIR(Old.st_mode)) RaiseWriteError(Path, Reason(EISDIR));
    if (!S_ISREG(Old.st_mode)) return WriteToDevice(Path, Bytes);
    // The file behind every link, so that its folder takes the temporary file and the links stay.
    char* Real = ::realpath(Path.c_str(), nullptr);
    if (Real == nullptr) RaiseWriteError(Path, Reason(errno));
    Target = Real;
    std::free(Real);
    // A file that nobody may write is read-only, also for an administrator, as on Windows.
    int Code = 0;
    if (::access(Target.c_str(), W_OK) != 0) Code = errno;
    else if ((Old.st_mode & 0222) == 0) Code = EACCES;
    if (Code != 0) RaiseWriteError(Path, Reason(Code));
  } else {
    // A loop of links, a folder that may not be searched: no file to create.
    if (errno != ENOENT) RaiseWriteError(Path, Reason(errno));
    Target = FollowLinks(Path);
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
  auto Discard = [&] {
    if (File.Descriptor >= 0) ::close(File.Descriptor);
    File.Descriptor = -1;
    ::unlink(Temporary.c_str());
  };
  auto Fail = [&](int Code) {
    Discard();
    RaiseWriteError(Path, Reason(Code));
  };
  if (Exists) {
    // Owner and group as they were; a writer who may not give the file away (only an
    // administrator may) keeps at least the group, so that the group's members may still write.
    if (::fchown(File.Descriptor, Old.st_uid, Old.st_gid) != 0) {
      [[maybe_unused]] const int GroupKept = ::fchown(File.Descriptor, static_cast<uid_t>(-1), Old.st_gid);
    }
    if (::fchmod(File.Descriptor, Old.st_mode & 07777) != 0) Fail(errno);
  }
  if (!WriteAll(File.Descriptor, Bytes)) Fail(errno);
  if (!SyncAndClose(File, true)) Fail(errno);
  if (::rename(Temporary.c_str(), Target.c_str()) != 0) {
    const int Code = errno;
    Discard();
    // A folder with the sticky bit lets only the file's owner replace it; others may still
    // write it where it is.
    if (Exists && (Code == EPERM || Code == EACCES)) return OverwriteInPlace(Path, Target, Bytes);
    RaiseWriteError(Path, Reason(Code));
  }
  SyncFolder(Target.parent_path());
}

#endif

std::optional<std::string> ReadFileBytes(const fs::path& Path) {
  FileContent Content = ReadWholeFile(Path);
  if (Content.Result != FileContent::Read) return std::nullopt;
  return std::move(Content.Bytes);
}

}  // namespace orvane::platform
