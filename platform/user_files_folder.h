#pragma once
// Where a program keeps the files its user changes (settings, memo text, block file): beside
// the executable, as a program run from its own folder always has; or, for a program installed
// into a folder its user cannot write, in the user's settings folder.

#include <filesystem>
#include <optional>
#include <string>

namespace orvane::platform {

// The environment variables the choice reads.
struct UserFilesEnvironment {
  std::optional<std::string> ConfigHome;  // XDG_CONFIG_HOME
  std::optional<std::string> Home;        // HOME
};
UserFilesEnvironment CurrentUserFilesEnvironment();

// The settings file of a program at Path: Path with the extension ".ini" in place of its own
// ("orvane.exe" and "orvane" both give "orvane.ini").
std::filesystem::path SettingsFilePath(const std::filesystem::path& Path);

// The path whose folder holds the user's files and whose name names the settings file
// (SettingsFilePath): ExecutablePath itself when its folder can be written and is
// either no system folder (/usr, /bin, /sbin, /opt) or holds a settings file of its own;
// otherwise ExecutablePath's name in ProgramFolder under $XDG_CONFIG_HOME (an absolute path), or
// under ~/.config; that folder is made when missing. Where neither variable tells a home, and
// always on Windows, ExecutablePath.
std::filesystem::path UserFilesPath(const std::filesystem::path& ExecutablePath, const std::string& ProgramFolder,
                                    const UserFilesEnvironment& Environment);

}  // namespace orvane::platform
