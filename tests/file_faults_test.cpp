// The window's files when the system fails: a read that fails part-way, a full disk, a folder
// that takes no new files, files the user may not read or write.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/main_window.h"
#include "app/memory_form_view.h"
#include "faults/fault_helpers.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

const std::u16string BuiltInMemo = u"QRCODE Ver.1.20\r\nfornanoCAD 5.0";

std::string ManyLines(const std::string& Line, std::size_t Bytes) {
  std::string Text;
  while (Text.size() < Bytes) Text += Line;
  return Text;
}

// A settings file of about 105 KB, most of it another program's section.
std::string LargeSettings() {
  return "[QRCODE]\r\nVersion=5\r\nErrorLevel=2\r\nScale=2.5\r\n[Other]\r\n" +
         ManyLines("entry=some value of another program\r\n", 105000);
}

// Runs in a child process with the failing read() preloaded (see FailingRead below): the
// window starts and shuts down in the parent's folder; the parent then looks at the files.
TEST(FailingReadChild, StartAndShutDown) {
  const char* Folder = std::getenv("ORVANE_CHILD_FOLDER");
  if (Folder == nullptr) GTEST_SKIP() << "runs as the child of the FailingRead tests";
  const std::string Failing = std::getenv("ORVANE_FAIL_READ_NAME");
  const platform::FileContent Content = platform::ReadWholeFile(fs::path(Folder) / Failing);
  EXPECT_EQ(Content.Result, platform::FileContent::Failed);
  EXPECT_EQ(Content.Reason, "Input/output error");

  MemoryFormView View;
  MainWindow Form(View, fs::path(Folder) / "orvane");
  Form.StartUp();
  View.TypeIntoEdit(Control::Scale, u"3.0");
  if (Failing == "QRCodeTextTemp.txt") {
    EXPECT_EQ(View.MemoText(), BuiltInMemo);  // not the part that was read
    EXPECT_NO_THROW(Form.ShutDown());
  } else {
    try {
      Form.ShutDown();
      ADD_FAILURE() << "the settings were written although they could not be read back";
    } catch (const platform::EFileWriteError& Error) {
      EXPECT_NE(std::string(Error.what()).find("orvane.ini"), std::string::npos) << Error.what();
      EXPECT_NE(std::string(Error.what()).find("Input/output error"), std::string::npos) << Error.what();
    }
  }
}

class FailingRead : public ::testing::TestWithParam<const char*> {};

TEST_P(FailingRead, TheFileIsNeitherShownInPartNorWrittenOver) {
  testing::TempFolder Folder;
  const std::string Memo = ManyLines("a line of the user's memo text\r\n", 116000);
  Folder.Write("QRCodeTextTemp.txt", Memo);
  Folder.Write("orvane.ini", LargeSettings());
  const std::string Failing = GetParam();
  const int Status = testing::RunThisProgram("FailingReadChild.*", {{"LD_PRELOAD", ORVANE_FAILING_READ_LIBRARY},
                                                                     {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                                                                     {"ORVANE_CHILD_FOLDER", Folder.Path().string()},
                                                                     {"ORVANE_FAIL_READ_NAME", Failing},
                                                                     {"ORVANE_FAIL_READ_AFTER", "16384"}});
  EXPECT_EQ(Status, 0);
  if (Failing == "QRCodeTextTemp.txt") {
    EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), Memo);
    EXPECT_NE(Folder.Read("orvane.ini").find("Scale=3.0\r\n"), std::string::npos);
  } else {
    EXPECT_EQ(Folder.Read("orvane.ini"), LargeSettings());
  }
  EXPECT_EQ(Folder.Count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(MemoAndSettings, FailingRead, ::testing::Values("QRCodeTextTemp.txt", "orvane.ini"));

TEST(FullDisk, TheSaveFailsWithTheReasonAndKeepsThePreviousMemo) {
  testing::TempFolder Folder;
  testing::SmallFileSystem Disk(Folder.Path().string(), 64);
  if (!Disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  Folder.Write("QRCodeTextTemp.txt", "saved text");
  MemoryFormView View;
  MainWindow Form(View, Folder / "orvane");
  Form.StartUp();
  View.TypeIntoMemo(std::u16string(100000, u'x'));
  try {
    Form.ShutDown();
    ADD_FAILURE() << "a save larger than the disk succeeded";
  } catch (const platform::EFileWriteError& Error) {
    EXPECT_NE(std::string(Error.what()).find("QRCodeTextTemp.txt"), std::string::npos) << Error.what();
    EXPECT_NE(std::string(Error.what()).find("No space left on device"), std::string::npos) << Error.what();
  }
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "saved text");
  EXPECT_TRUE(Folder.Exists("orvane.ini"));
  EXPECT_EQ(Folder.Count(), 2u);  // no temporary file left on the full disk
}

// Writes the file with its permission bits, handed to "nobody" or left to root.
void Prepare(const testing::TempFolder& Folder, const std::string& Name, const std::string& Bytes, bool OwnedByNobody,
             mode_t Mode) {
  Folder.Write(Name, Bytes);
  const fs::path Path = Folder / Name;
  if (OwnedByNobody) {
    ASSERT_EQ(chown(Path.c_str(), testing::NobodyUser(), testing::NobodyGroup()), 0);
  }
  ASSERT_EQ(chmod(Path.c_str(), Mode), 0);
}

TEST(Permissions, AFolderThatTakesNoNewFilesStillGetsTheSave) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
  testing::TempFolder Folder;  // the folder stays root's, 0755: nobody cannot create files in it
  Prepare(Folder, "QRCodeTextTemp.txt", "old memo", true, 0644);
  Prepare(Folder, "orvane.ini", "[QRCODE]\r\nVersion=1\r\n", true, 0644);
  const int Status = testing::RunAsNobody([&] {
    MemoryFormView View;
    MainWindow Form(View, Folder / "orvane");
    Form.StartUp();
    View.TypeIntoMemo(u"edited memo");
    try {
      Form.ShutDown();
    } catch (...) {
      return 1;
    }
    return 0;
  });
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "edited memo");
  EXPECT_NE(Folder.Read("orvane.ini").find("ErrorLevel=1"), std::string::npos);
  EXPECT_EQ(Folder.Count(), 2u);
}

// A folder that takes no new files makes the save overwrite in place: on a disk without room
// for the new content the previous file stays whole and the reason is given; with room the
// file is overwritten.
TEST(FullDisk, TheInPlaceSaveReservesTheSpaceBeforeItWrites) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs and hand the file to another user";
  testing::TempFolder Folder;
  testing::SmallFileSystem Disk(Folder.Path().string(), 256, 0755);  // nobody may not create files in it
  if (!Disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  const std::string Previous = ManyLines("a line of the previous block file\r\n", 150000);
  Prepare(Folder, "makeQRCode.lsp", Previous, true, 0644);
  auto SaveAsNobody = [&](const std::string& Bytes) {
    return testing::RunAsNobody([&] {
      try {
        platform::WriteFileAtomically(Folder / "makeQRCode.lsp", Bytes);
      } catch (const platform::EFileWriteError& Error) {
        return std::string(Error.what()).find("No space left on device") != std::string::npos ? 2 : 3;
      }
      return 0;
    });
  };
  EXPECT_EQ(SaveAsNobody(std::string(300000, 'n')), 2);
  EXPECT_EQ(Folder.Read("makeQRCode.lsp"), Previous);
  EXPECT_EQ(SaveAsNobody(std::string(200000, 'm')), 0);
  EXPECT_EQ(Folder.Read("makeQRCode.lsp"), std::string(200000, 'm'));
  EXPECT_EQ(Folder.Count(), 1u);
}

// A member of the file's group who is not its owner: the new file cannot be given to the owner,
// but keeps the group, so the group's members may still write it.
TEST(Permissions, AGroupMemberWhoIsNotTheOwnerKeepsTheFilesGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
  const group* Daemon = getgrnam("daemon");
  const unsigned Group = Daemon != nullptr ? Daemon->gr_gid : 1;
  testing::TempFolder Folder;
  ASSERT_EQ(chmod(Folder.Path().c_str(), 0777), 0);
  Folder.Write("orvane.ini", "[QRCODE]\r\n");
  ASSERT_EQ(chown((Folder / "orvane.ini").c_str(), 0, Group), 0);
  ASSERT_EQ(chmod((Folder / "orvane.ini").c_str(), 0664), 0);
  const int Status = testing::RunAsNobody(
      [&] {
        try {
          platform::WriteFileAtomically(Folder / "orvane.ini", "[QRCODE]\r\nVersion=2\r\n");
        } catch (const platform::EFileWriteError&) {
          return 1;
        }
        return 0;
      },
      {Group});
  EXPECT_EQ(Status, 0);
  struct stat Info {};
  ASSERT_EQ(stat((Folder / "orvane.ini").c_str(), &Info), 0);
  EXPECT_EQ(Info.st_gid, Group);
  EXPECT_EQ(Info.st_mode & 07777, 0664u);
  EXPECT_EQ(Folder.Read("orvane.ini"), "[QRCODE]\r\nVersion=2\r\n");
  EXPECT_EQ(Folder.Count(), 1u);
}

// In a folder with the sticky bit only the file's owner may rename over it; another user who
// may write the file gets the save in place, and the file stays its owner's.
TEST(Permissions, AStickyFolderGetsTheSaveInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
  testing::TempFolder Folder;
  ASSERT_EQ(chmod(Folder.Path().c_str(), 01777), 0);
  Prepare(Folder, "QRCodeTextTemp.txt", "root's memo, longer than the new one", false, 0666);
  const int Status = testing::RunAsNobody([&] {
    try {
      platform::WriteFileAtomically(Folder / "QRCodeTextTemp.txt", "nobody's text");
    } catch (const platform::EFileWriteError& Error) {
      return std::string(Error.what()).find("Operation not permitted") != std::string::npos ? 2 : 3;
    }
    return 0;
  });
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "nobody's text");
  struct stat Info {};
  ASSERT_EQ(stat((Folder / "QRCodeTextTemp.txt").c_str(), &Info), 0);
  EXPECT_EQ(Info.st_uid, 0u);
  EXPECT_EQ(Folder.Count(), 1u);
}

TEST(Permissions, AFileTheUserMayNotWriteIsNotReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
  testing::TempFolder Folder;
  ASSERT_EQ(chmod(Folder.Path().c_str(), 0777), 0);  // the folder would let a rename through
  Prepare(Folder, "QRCodeTextTemp.txt", "root's memo", false, 0644);
  const int Status = testing::RunAsNobody([&] {
    try {
      platform::WriteFileAtomically(Folder / "QRCodeTextTemp.txt", "nobody's text");
    } catch (const platform::EFileWriteError& Error) {
      return std::string(Error.what()).find("Permission denied") != std::string::npos ? 0 : 2;
    }
    return 1;
  });
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Folder.Read("QRCodeTextTemp.txt"), "root's memo");
  EXPECT_EQ(Folder.Count(), 1u);
}

TEST(Permissions, SettingsTheUserMayNotReadAreNotReplacedByThreeKeys) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
  testing::TempFolder Folder;
  ASSERT_EQ(chmod(Folder.Path().c_str(), 0777), 0);
  Prepare(Folder, "orvane.ini", LargeSettings(), false, 0600);
  const int Status = testing::RunAsNobody([&] {
    MemoryFormView View;
    MainWindow Form(View, Folder / "orvane");
    Form.StartUp();
    if (View.Text(Control::Scale) != u"1.0") return 3;  // the defaults
    try {
      Form.ShutDown();
    } catch (const platform::EFileWriteError& Error) {
      return std::string(Error.what()).find("Permission denied") != std::string::npos ? 0 : 2;
    }
    return 1;
  });
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(Folder.Read("orvane.ini"), LargeSettings());
}

}  // namespace
}  // namespace orvane
