#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files_by_system.h"

namespace orvane::platform {

namespace fs = std::filesystem;

namespace detail {

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }
bool ProcessIsGone(unsigned long Id) { return ::kill(static_cast<pid_t>(Id), 0) != 0 && errno == ESRCH; }

}  // namespace detail

using namespace detail;

namespace {

std::string Reason(int Code) { return std::strerror(Code); }

struct DescriptorCloser {
  int Descriptor;
  ~DescriptorCloser() {
    if (Descriptor >= 0) ::close(Descriptor);
  }
};

}  // namespace

fs::path ExecutablePath() {
  std::error_code Error;
  fs::path Path = fs::read_symlink("/proc/self/exe", Error);
  return Error ? fs::path() : Path;
}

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

}  // namespace orvane::platform
