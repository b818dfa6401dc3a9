#pragma once
// The settings file beside the executable: section "QRCODE" with "Version" (the version
// list's index), "ErrorLevel" (the level list's index) and "Scale" (the scale text).

#include <filesystem>
#include <string>

namespace orvane {

struct Settings {
  int Version = 3;
  int ErrorLevel = 1;
  std::u16string Scale = u"1.0";
};

// The executable's path with the extension ".ini".
std::filesystem::path SettingsFilePath(const std::filesystem::path& ExecutablePath);

// The three settings; a missing file, key or non-integer value gives the default.
Settings ReadSettings(const std::filesystem::path& Path);

// Writes the three keys, keeping the rest of the file; raises platform::EFileWriteError when
// the file cannot be written, and the previous file then stays whole.
void WriteSettings(const std::filesystem::path& Path, const Settings& Values);

}  // namespace orvane
