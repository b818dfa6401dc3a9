/*
 * Finds the program's own path, and reads and replaces whole files on Windows. A write sends its
 * bytes straight to a device or pipe; for a disk file they go to a temporary file that takes the
 * target's place only once it is complete and flushed. Where the folder refuses a new file, an
 * existing target is overwritten in place. The code after each RaiseWriteError counts on that call
 * not returning.
 */
#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "platform/files_by_system.h"
#include "platform/win32/system_error_text.h"
#include "unicode/utf8.h"

namespace orvane::platform {

namespace fs = std::filesystem;

namespace detail {

unsigned long ProcessId() { return GetCurrentProcessId(); }

// An id that belongs to no process makes OpenProcess fail with ERROR_INVALID_PARAMETER; other
// failures, such as denied access, count as still running. An ended process can still be opened
// while someone holds a handle to it, so then its exit code decides.
bool ProcessIsGone(unsigned long Id) {
  HANDLE Process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(Id));
  if (Process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD Code = 0;
  const bool Gone = GetExitCodeProcess(Process, &Code) && Code != STILL_ACTIVE;
  CloseHandle(Process);
  return Gone;
}

}  // namespace detail

using namespace detail;

namespace {

using SystemError = DWORD;

// The system's text for an error code, in UTF-8.
std::string Reason(SystemError Code) {
  const std::u16string Text = win32::SystemErrorText(Code);
  return Text.empty() ? "error " + std::to_string(Code) : unicode::TextToUtf8(Text);
}

// Closes its handle when the scope ends, on early returns and exceptions too. A copy would close
// the same handle twice.
struct HandleCloser {
  HANDLE Handle;
  ~HandleCloser() {
    if (Handle != INVALID_HANDLE_VALUE) CloseHandle(Handle);
  }
};

// True when the name is one of the devices Windows keeps in every folder (NUL, CON, COM1, ...).
// (Older systems take them with an extension as well; the probe below finds those.)
bool IsDeviceName(const fs::path& Path) {
  // Case, trailing spaces and colons do not matter: "com1:" is compared as COM1.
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
  // Asking for no access rights, the probe reads nothing; backup semantics let it open folders,
  // whose type is disk as well. A path that cannot be opened counts as no device.
  HandleCloser Probe{CreateFileW(Path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
  return Probe.Handle != INVALID_HANDLE_VALUE && GetFileType(Probe.Handle) != FILE_TYPE_DISK;
}

}  // namespace

fs::path ExecutablePath() {
  std::wstring Buffer(MAX_PATH, L'\0');
  for (;;) {
    // A path too long for the buffer is cut and reported with the buffer's full size, so that
    // length means another try with twice the room, 260 and then 520. A failed call gives 0 and so
    // an empty path.
    const DWORD Length = GetModuleFileNameW(nullptr, Buffer.data(), static_cast<DWORD>(Buffer.size()));
    if (Length < Buffer.size()) {
      Buffer.resize(Length);
      return fs::path(Buffer);
    }
    Buffer.resize(Buffer.size() * 2);
  }
}

FileContent ReadWholeFile(const fs::path& Path) {
  FileContent Content;
  HandleCloser File{CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (File.Handle == INVALID_HANDLE_VALUE) {
    const DWORD Code = GetLastError();
    // A missing file keeps the Result a new FileContent starts with and gets no reason.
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
  // The size only spares reallocations; the loop below reads until ReadFile delivers 0 bytes,
  // whatever the size was.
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
  // Error is set only on failure, so callers take an Error of 0 as the sign that a later call,
  // such as the flush, was the one that failed.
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
  // A share mode of 0 keeps others out while the file is half written, and makes the open fail
  // when another program already has it open.
  HandleCloser File{CreateFileW(Target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (File.Handle == INVALID_HANDLE_VALUE) RaiseWriteError(Shown, Reason(GetLastError()));
  LARGE_INTEGER Size{};
  if (!GetFileSizeEx(File.Handle, &Size)) RaiseWriteError(Shown, Reason(GetLastError()));
  // Only growth needs room reserved; an allocation smaller than the file would cut it before the
  // new bytes are written.
  if (static_cast<unsigned long long>(Size.QuadPart) < Bytes.size()) {
    FILE_ALLOCATION_INFO Reserved{};
    Reserved.AllocationSize.QuadPart = static_cast<LONGLONG>(Bytes.size());
    if (!SetFileInformationByHandle(File.Handle, FileAllocationInfo, &Reserved, sizeof Reserved))
      RaiseWriteError(Shown, Reason(GetLastError()));
  }
  SystemError Error = 0;
  // SetEndOfFile cuts the file at the write position: 4 new bytes over an old 10 leave 4.
  if (!WriteAll(File.Handle, Bytes, Error) || !SetEndOfFile(File.Handle) || !FlushFileBuffers(File.Handle))
    RaiseWriteError(Shown, Reason(Error != 0 ? Error : GetLastError()));
}

}  // namespace

void WriteFileAtomically(const fs::path& Path, const std::string& Bytes) {
  if (IsDevice(Path)) return WriteToDevice(Path, Bytes);
  const fs::path Target = FollowLinks(Path);
  const DWORD Attributes = GetFileAttributesW(Target.c_str());
  const bool Exists = Attributes != INVALID_FILE_ATTRIBUTES;
  // Folders and read-only files are refused before a temporary file exists, so there is nothing to
  // clean up.
  if (Exists && (Attributes & FILE_ATTRIBUTE_DIRECTORY)) RaiseWriteError(Path, Reason(ERROR_DIRECTORY));
  if (Exists && (Attributes & FILE_ATTRIBUTE_READONLY)) RaiseWriteError(Path, Reason(ERROR_ACCESS_DENIED));
  RemoveStaleTemporaries(Target);

  fs::path Temporary;
  HANDLE Created = INVALID_HANDLE_VALUE;
  for (int Attempt = 0; Attempt < 16 && Created == INVALID_HANDLE_VALUE; ++Attempt) {
    Temporary = NewTemporaryName(Target);
    // CREATE_NEW never opens an existing file, so a name already taken leads to another try; a
    // different error ends the loop at once.
    Created = CreateFileW(Temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (Created == INVALID_HANDLE_VALUE) {
    const DWORD Code = GetLastError();
    // The folder may deny new files while the file itself can still be written.
    if (Exists && Code == ERROR_ACCESS_DENIED) return OverwriteInPlace(Path, Target, Bytes);
    RaiseWriteError(Path, Reason(Code));
  }
  {
    // The temporary file is open with share mode 0, so this scope must close it before it can be
    // replaced or moved.
    HandleCloser File{Created};
    SystemError Error = 0;
    if (!WriteAll(File.Handle, Bytes, Error) || !FlushFileBuffers(File.Handle)) {
      // The error is read before CloseHandle can change it, and the handle is closed first because
      // an open, unshared file cannot be deleted. INVALID_HANDLE_VALUE keeps the destructor from
      // closing it again.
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
  // Reached by a new file, and by an existing one when ReplaceFileW fails.
  if (!MoveFileExW(Temporary.c_str(), Target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD Code = GetLastError();
    DeleteFileW(Temporary.c_str());
    RaiseWriteError(Path, Reason(Code));
  }
}

}  // namespace orvane::platform
