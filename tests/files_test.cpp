#include "platform/files.h"

#include <gtest/gtest.h>

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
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

#endif

TEST(Files, AMissingFolderRaisesWithTheFileName) {
  testing::TempFolder Folder;
  try {
    WriteFileAtomically(Folder / "missing" / "x.ini", "x");
    FAIL();
  } catch (const EFileWriteError& Error) {
    EXPECT_NE(std::string(Error.what()).find("x.ini"), std::string::npos);
  }
}

TEST(Files, ExecutablePathIsThisProgram) {
  const std::filesystem::path Path = ExecutablePath();
  EXPECT_TRUE(Path.is_absolute());
  EXPECT_EQ(Path.stem(), "orvane_app_tests");
}

}  // namespace
}  // namespace orvane::platform
