// Where the program keeps its user's files: beside a build run from its own folder, in
// ~/.config/orvane for a program installed where its user cannot write.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/user_files_folder.h"
#include "support/temp_folder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using platform::UserFilesEnvironment;
using platform::UserFilesPath;

TEST(UserFilesFolder, SettingsFileIsTheProgramsNameWithIni) {
  const struct {
    fs::path Program, Settings;
  } Cases[] = {
      {"/usr/bin/orvane", "/usr/bin/orvane.ini"},
      {"build/app/win32/orvane.exe", "build/app/win32/orvane.ini"},
      {"home/.config/orvane/orvane", "home/.config/orvane/orvane.ini"},
  };
  for (const auto& C : Cases) EXPECT_EQ(platform::SettingsFilePath(C.Program), C.Settings) << C.Program;
}

TEST(UserFilesFolder, BesideTheExecutableOrInTheUsersSettingsFolder) {
  const testing::TempFolder Temp;
  const fs::path Build = Temp / "build";
  fs::create_directories(Build);
  const std::string Config = (Temp / "config").string();
  const std::string Home = (Temp / "home").string();
  struct Case {
    const char* What;
    fs::path Executable;
    UserFilesEnvironment Environment;
    fs::path Expected;
  };
  // /usr/bin holds no orvane-test-program.ini: a system folder without settings of its own.
  const fs::path Installed = "/usr/bin/orvane-test-program";
  const Case Cases[] = {
      {"a build in its own folder", Build / "orvane", {Config, Home}, Build / "orvane"},
      {"installed, XDG_CONFIG_HOME set", Installed, {Config, Home}, fs::path(Config) / "orvane" / "orvane-test-program"},
      {"installed, XDG_CONFIG_HOME unset", Installed, {std::nullopt, Home},
       fs::path(Home) / ".config" / "orvane" / "orvane-test-program"},
      {"installed, XDG_CONFIG_HOME relative", Installed, {"relative/config", Home},
       fs::path(Home) / ".config" / "orvane" / "orvane-test-program"},
      {"installed, under /opt", "/opt/orvane/bin/orvane", {Config, Home}, fs::path(Config) / "orvane" / "orvane"},
      {"installed, no home at all", Installed, {std::nullopt, std::nullopt}, Installed},
  };
  for (const Case& C : Cases) {
    fs::remove_all(Config);
    fs::remove_all(Home);
    const fs::path Got = UserFilesPath(C.Executable, "orvane", C.Environment);
    EXPECT_EQ(Got, C.Expected) << C.What;
    // The window writes its files into the folder without making it.
    EXPECT_TRUE(fs::is_directory(Got.parent_path())) << C.What;
  }
}

// A folder the user cannot write, as an unprivileged user sees it: the files go to the user's
// settings folder even when a settings file lies beside the executable.
TEST(UserFilesFolder, AFolderTheUserCannotWriteIsLeft) {
  const testing::TempFolder Temp;
  const fs::path Program = Temp / "program";
  fs::create_directories(Program);
  std::ofstream(Program / "orvane.ini") << "[QR]\n";
  fs::create_directories(Temp / "home");
  ::chmod(Temp.Path().c_str(), 0755);
  ::chmod(Program.c_str(), 0555);
  ::chmod((Temp / "home").c_str(), 0777);

  const fs::path Expected = Temp / "home" / ".config" / "orvane" / "orvane";
  const pid_t Child = ::fork();
  ASSERT_NE(Child, -1);
  if (Child == 0) {
    // Root writes anywhere: the child becomes nobody.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    const fs::path Got = UserFilesPath(Program / "orvane", "orvane", {std::nullopt, (Temp / "home").string()});
    ::_exit(Got == Expected && fs::is_directory(Expected.parent_path()) ? 0 : 1);
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  ::chmod(Program.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0) << "the files of a program in an unwritable folder go to " << Expected;
  // The same folder, writable, keeps the files beside the program.
  EXPECT_EQ(UserFilesPath(Program / "orvane", "orvane", {std::nullopt, (Temp / "home").string()}), Program / "orvane");
}

}  // namespace
}  // namespace orvane
