#include "platform/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/temp_folder.h"

namespace orvane::platform {
namespace {

TEST(Files, ReplaceFileWritesTheWholeFile) {
  testing::TempFolder Folder;
  Folder.Write("a.txt", "old content");
  WriteFileAtomically(Folder / "a.txt", "new");
  EXPECT_EQ(Folder.Read("a.txt"), "new");
  EXPECT_EQ(Folder.Count(), 1u);  // no temporary file left behind
  EXPECT_EQ(ReadFileBytes(Folder / "a.txt"), "new");
  EXPECT_EQ(ReadFileBytes(Folder / "missing.txt"), std::nullopt);
}

#ifndef _WIN32
// A write that fails half-way (here: the file size limit of the process) must leave the
// previous file whole.
TEST(Files, AFailedWriteKeepsThePreviousFile) {
  testing::TempFolder Folder;
  Folder.Write("memo.txt", "the user's saved text");
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit Previous{};
  getrlimit(RLIMIT_FSIZE, &Previous);
  rlimit Small = Previous;
  Small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  EXPECT_THROW(WriteFileAtomically(Folder / "memo.txt", std::string(100000, 'x')), EFileWriteError);
  setrlimit(RLIMIT_FSIZE, &Previous);
  EXPECT_EQ(Folder.Read("memo.txt"), "the user's saved text");
  EXPECT_EQ(Folder.Count(), 1u);
}

TEST(Files, AFolderInTheFilesPlaceIsAFailedReadNotAnEmptyFile) {
  testing::TempFolder Folder;
  std::filesystem::create_directory(Folder / "memo.txt");
  const FileContent Content = ReadWholeFile(Folder / "memo.txt");
  EXPECT_EQ(Content.Result, FileContent::Failed);
  EXPECT_EQ(Content.Reason, "Is a directory");
  EXPECT_EQ(ReadWholeFile(Folder / "missing.txt").Result, FileContent::Missing);
}

TEST(Files, TheNewFileKeepsTheOldOnesPermissionBits) {
  testing::TempFolder Folder;
  for (mode_t Mode : {0600, 0640, 0664}) {
    Folder.Write("memo.txt", "old");
    ASSERT_EQ(chmod((Folder / "memo.txt").c_str(), Mode), 0);
    WriteFileAtomically(Folder / "memo.txt", "new");
    struct stat Status {};
    ASSERT_EQ(stat((Folder / "memo.txt").c_str(), &Status), 0);
    EXPECT_EQ(Status.st_mode & 07777, Mode);
    EXPECT_EQ(Folder.Read("memo.txt"), "new");
  }
}

TEST(Files, ASymbolicLinkIsWrittenThroughToItsTarget) {
  testing::TempFolder Folder;
  std::filesystem::create_directory(Folder / "real");
  Folder.Write("real/orvane.ini", "old");
  std::filesystem::create_symlink("real/orvane.ini", Folder / "orvane.ini");
  WriteFileAtomically(Folder / "orvane.ini", "new");
  EXPECT_TRUE(std::filesystem::is_symlink(Folder / "orvane.ini"));
  EXPECT_EQ(Folder.Read("real/orvane.ini"), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder / "real"), {}), 1);
}

TEST(Files, AReadOnlyFileIsNotReplacedAndTheErrorSaysWhy) {
  testing::TempFolder Folder;
  Folder.Write("memo.txt", "kept");
  ASSERT_EQ(chmod((Folder / "memo.txt").c_str(), 0444), 0);
  try {
    WriteFileAtomically(Folder / "memo.txt", "new");
    FAIL() << "a read-only file was replaced";
  } catch (const EFileWriteError& Error) {
    EXPECT_NE(std::string(Error.what()).find("Permission denied"), std::string::npos) << Error.what();
  }
  EXPECT_EQ(Folder.Read("memo.txt"), "kept");
  EXPECT_EQ(Folder.Count(), 1u);
}

// A run killed in the middle of a save leaves its temporary file; the next save removes it,
// and leaves alone the one of a process that is still running and everything else.
TEST(Files, TheNextSaveRemovesTheTemporaryFileOfAKilledRun) {
  testing::TempFolder Folder;
  const pid_t Killed = fork();
  if (Killed == 0) _exit(0);
  waitpid(Killed, nullptr, 0);
  const std::string Prefix = TemporaryNamePrefix(Folder / "memo.txt");
  const std::string Stale = Prefix + std::to_string(Killed) + ".123" + TemporaryNameSuffix;
  const std::string Running = Prefix + "1.456" + TemporaryNameSuffix;  // process 1 runs
  Folder.Write(Stale, "half");
  Folder.Write(Running, "half");
  Folder.Write("memo.txt.bak", "the user's");
  WriteFileAtomically(Folder / "memo.txt", "new");
  EXPECT_FALSE(Folder.Exists(Stale));
  EXPECT_TRUE(Folder.Exists(Running));
  EXPECT_TRUE(Folder.Exists("memo.txt.bak"));
  EXPECT_EQ(Folder.Read("memo.txt"), "new");
}


// What a path names besides a regular file: a device, a FIFO, a socket, made in the test's
// folder as a user would give them to -o or find in the settings file's place.
class NodeInFolder {
public:
  enum Kind { NullDevice, FullDevice, Fifo, Socket };
  NodeInFolder(const testing::TempFolder& Folder, Kind Made) : FPath(Folder / "node") {
    switch (Made) {
      case NullDevice: FMade = ::mknod(FPath.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; break;
      case FullDevice: FMade = ::mknod(FPath.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0; break;
      case Fifo: FMade = ::mkfifo(FPath.c_str(), 0666) == 0; break;
      case Socket: {
        FSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        FPath.string().copy(Address.sun_path, sizeof Address.sun_path - 1);
        FMade = ::bind(FSocket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0;
        break;
      }
    }
  }
  ~NodeInFolder() {
    if (FSocket >= 0) ::close(FSocket);
  }
  bool Made() const { return FMade; }
  const std::filesystem::path& Path() const { return FPath; }
  mode_t Type() const {
    struct stat Status {};
    return ::lstat(FPath.c_str(), &Status) == 0 ? (Status.st_mode & S_IFMT) : 0;
  }

private:
  std::filesystem::path FPath;
  bool FMade = false;
  int FSocket = -1;
};

// Only a regular file is replaced: a device is written as it is (a full one fails with the
// reason), a FIFO's reader gets the bytes, and none of them turns into a file.
TEST(Files, OnlyARegularFileIsReplaced) {
  struct Case {
    NodeInFolder::Kind Kind;
    mode_t Type;
    const char* Error;  // null: the write succeeds
  };
  const Case Cases[] = {
      {NodeInFolder::NullDevice, S_IFCHR, nullptr},
      {NodeInFolder::FullDevice, S_IFCHR, "No space left on device"},
      {NodeInFolder::Fifo, S_IFIFO, nullptr},
      {NodeInFolder::Socket, S_IFSOCK, "No such device or address"},
  };
  for (const Case& C : Cases) {
    testing::TempFolder Folder;
    const NodeInFolder Node(Folder, C.Kind);
    if (!Node.Made()) {
      EXPECT_NE(geteuid(), 0u) << "root could not make the node";
      continue;  // device nodes need root
    }
    std::future<std::string> Reader;
    if (C.Kind == NodeInFolder::Fifo)
      Reader = std::async(std::launch::async, [&] { return Folder.Read("node"); });
    const std::string Bytes(100000, 'q');
    try {
      WriteFileAtomically(Node.Path(), Bytes);
      EXPECT_EQ(C.Error, nullptr) << C.Type;
    } catch (const EFileWriteError& Error) {
      ASSERT_NE(C.Error, nullptr) << Error.what();
      EXPECT_NE(std::string(Error.what()).find(C.Error), std::string::npos) << Error.what();
    }
    if (Reader.valid()) {
      EXPECT_EQ(Reader.get(), Bytes);
    }
    EXPECT_EQ(Node.Type(), C.Type);
    EXPECT_EQ(Folder.Count(), 1u);  // no temporary file
  }
}

TEST(Files, ALoopOfLinksIsAnErrorAndADanglingLinkGetsItsTarget) {
  testing::TempFolder Folder;
  std::filesystem::create_symlink("b", Folder / "a");
  std::filesystem::create_symlink("a", Folder / "b");
  try {
    WriteFileAtomically(Folder / "a", "x");
    FAIL() << "a loop of links was replaced";
  } catch (const EFileWriteError& Error) {
    EXPECT_NE(std::string(Error.what()).find("Too many levels of symbolic links"), std::string::npos) << Error.what();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Folder / "a"));
  EXPECT_TRUE(std::filesystem::is_symlink(Folder / "b"));
  EXPECT_EQ(Folder.Count(), 2u);

  std::filesystem::create_symlink("sub/new.ini", Folder / "link.ini");
  std::filesystem::create_directory(Folder / "sub");
  WriteFileAtomically(Folder / "link.ini", "created");
  EXPECT_TRUE(std::filesystem::is_symlink(Folder / "link.ini"));
  EXPECT_EQ(Folder.Read("sub/new.ini"), "created");
}

// A name that is valid but leaves no room for the temporary name's additions (78 Japanese
// characters are 234 bytes of the 255 a name may have) still saves, new and replaced.
TEST(Files, ALongNameStillSaves) {
  testing::TempFolder Folder;
  std::string Name;
  for (int I = 0; I < 78; ++I) Name += "\xE5\x9B\xB3";  // 図
  Name += ".txt";
  const std::filesystem::path Path = Folder.Path() / std::filesystem::path(std::u8string(Name.begin(), Name.end()));
  WriteFileAtomically(Path, "first");
  WriteFileAtomically(Path, "second");
  EXPECT_EQ(ReadFileBytes(Path), "second");
  EXPECT_EQ(Folder.Count(), 1u);
  EXPECT_LT(TemporaryNamePrefix(Path).size(), 201u);
  EXPECT_NE(TemporaryNamePrefix(Path), TemporaryNamePrefix(Folder / ("x" + Name)));
}

// A FIFO, a device or a socket in a file's place is unreadable at once: nothing waits for a
// writer, and nothing reads a device that has no end.
TEST(Files, ReadingAnythingButARegularFileFailsWithoutWaiting) {
  for (const NodeInFolder::Kind Kind : {NodeInFolder::Fifo, NodeInFolder::NullDevice, NodeInFolder::Socket}) {
    testing::TempFolder Folder;
    const NodeInFolder Node(Folder, Kind);
    if (!Node.Made()) continue;
    std::future<FileContent> Read = std::async(std::launch::async, [&] { return ReadWholeFile(Node.Path()); });
    if (Read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "the read of a FIFO waits for a writer";
      const int Writer = ::open(Node.Path().c_str(), O_WRONLY);  // lets it go
      if (Writer >= 0) ::close(Writer);
    }
    const FileContent Content = Read.get();
    EXPECT_EQ(Content.Result, FileContent::Failed) << Kind;
    if (Kind != NodeInFolder::Socket) {
      EXPECT_EQ(Content.Reason, "通常のファイルではありません") << Kind;
    }
  }
}

#endif

#ifdef _WIN32
// The devices Windows keeps in every folder are written into: nothing is created or replaced
// (orvane-qr.exe -o NUL once failed with "Access denied").
TEST(Files, AWindowsDeviceNameIsWrittenIntoAndNothingIsCreated) {
  testing::TempFolder Folder;
  for (const char* Name : {"NUL", "nul"}) EXPECT_NO_THROW(WriteFileAtomically(Folder / Name, "symbol")) << Name;
  EXPECT_EQ(Folder.Count(), 0u);
  const FileContent Device = ReadWholeFile(Folder / "NUL");
  EXPECT_EQ(Device.Result, FileContent::Failed);
}
#endif

TEST(Files, AMissingFolderRaisesWithTheFileName) {
  testing::TempFolder Folder;
  try {
    WriteFileAtomically(Folder / "missing" / "x.ini", "x");
    FAIL();
  } catch (const EFileWriteError& Error) {
    EXPECT_NE(std::string(Error.what()).find("x.ini"), std::string::npos);
#ifndef _WIN32
    EXPECT_NE(std::string(Error.what()).find("No such file or directory"), std::string::npos) << Error.what();
#endif
  }
}

// A file goes; a name with nothing there is gone already; a folder in its place stays.
TEST(Files, RemoveFileRemovesAFileAndNothingElse) {
  testing::TempFolder Folder;
  Folder.Write("a.stop", "");
  std::filesystem::create_directory(Folder / "folder.stop");
  const struct {
    const char* Name;
    bool Gone;
  } Cases[] = {{"a.stop", true}, {"missing.stop", true}, {"folder.stop", false}};
  for (const auto& C : Cases) {
    EXPECT_EQ(RemoveFile(Folder / C.Name), C.Gone) << C.Name;
    EXPECT_EQ(std::filesystem::exists(Folder / C.Name), !C.Gone) << C.Name;
  }
}

TEST(Files, ExecutablePathIsThisProgram) {
  const std::filesystem::path Path = ExecutablePath();
  EXPECT_TRUE(Path.is_absolute());
  EXPECT_EQ(Path.stem(), "orvane_app_tests");
}

}  // namespace
}  // namespace orvane::platform
