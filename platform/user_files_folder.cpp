#include "user_files_folder.h"

#include <cstdlib>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace orvane::platform {

namespace {

std::optional<std::string> Variable(const char* Name) {
  const char* Value = std::getenv(Name);
  if (!Value || !*Value) return std::nullopt;
  return std::string(Value);
}

#ifndef _WIN32
// A folder the system's packages install programs into.
bool IsSystemFolder(const fs::path& Folder) {
  const fs::path Normal = Folder.lexically_normal();
  auto Part = Normal.begin();
  if (Part == Normal.end() || *Part != "/" || ++Part == Normal.end()) return false;
  return *Part == "usr" || *Part == "bin" || *Part == "sbin" || *Part == "opt";
}
#endif

}  // namespace

UserFilesEnvironment CurrentUserFilesEnvironment() {
  return UserFilesEnvironment{Variable("XDG_CONFIG_HOME"), Variable("HOME")};
}

fs::path SettingsFilePath(const fs::path& Path) {
  fs::path SettingsFile = Path;
  return SettingsFile.replace_extension(".ini");
}

fs::path UserFilesPath(const fs::path& ExecutablePath, const std::string& ProgramFolder,
                       const UserFilesEnvironment& Environment) {
#ifdef _WIN32
  (void)ProgramFolder;
  (void)Environment;
  return ExecutablePath;
#else
  const fs::path Folder = ExecutablePath.parent_path();
  std::error_code Error;
  const bool Writable = !Folder.empty() && ::access(Folder.c_str(), W_OK) == 0;
  if (Writable && (!IsSystemFolder(Folder) || fs::exists(SettingsFilePath(ExecutablePath), Error)))
    return ExecutablePath;

  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directory rules say.
  fs::path ConfigHome;
  if (Environment.ConfigHome && fs::path(*Environment.ConfigHome).is_absolute()) {
    ConfigHome = *Environment.ConfigHome;
  } else if (Environment.Home && fs::path(*Environment.Home).is_absolute()) {
    ConfigHome = fs::path(*Environment.Home) / ".config";
  } else {
    return ExecutablePath;
  }
  const fs::path UserFolder = ConfigHome / ProgramFolder;
  // A folder that cannot be made shows when the first file in it cannot be written, with the
  // reason and the file's name.
  fs::create_directories(UserFolder, Error);
  return UserFolder / ExecutablePath.filename();
#endif
}

}  // namespace orvane::platform
