#include "platform/files.h"

#include <gtest/gtest.h>

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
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

TEST(Files, ExecutablePathIsThisProgram) {
  const std::filesystem::path Path = ExecutablePath();
  EXPECT_TRUE(Path.is_absolute());
  EXPECT_EQ(Path.stem(), "orvane_app_tests");
}

}  // namespace
}  // namespace orvane::platform
