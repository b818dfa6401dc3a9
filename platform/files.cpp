#include "files.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <system_error>

#include "files_by_system.h"

namespace orvane::platform {

namespace fs = std::filesystem;

namespace detail {

std::string PathText(const fs::path& Path) {
  const std::u8string Text = Path.u8string();
  return std::string(Text.begin(), Text.end());
}

fs::path FollowLinks(fs::path Path) {
  std::error_code Error;
  for (int Hops = 0; Hops < 40 && fs::is_symlink(fs::symlink_status(Path, Error)); ++Hops) {
    const fs::path Target = fs::read_symlink(Path, Error);
    if (Error) break;
    Path = Target.is_absolute() ? Target : Path.parent_path() / Target;
  }
  return Path;
}

void RemoveStaleTemporaries(const fs::path& Path) {
  const std::string Prefix = TemporaryNamePrefix(Path);
  const std::string Suffix = TemporaryNameSuffix;
  std::error_code Error;
  fs::directory_iterator Entries(Path.parent_path().empty() ? fs::path(".") : Path.parent_path(), Error);
  if (Error) return;
  for (const fs::directory_entry& Entry : Entries) {
    const std::string Name = PathText(Entry.path().filename());
    if (Name.size() <= Prefix.size() + Suffix.size() || Name.compare(0, Prefix.size(), Prefix) != 0 ||
        Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
      continue;
    const std::string Rest = Name.substr(Prefix.size());
    const std::size_t Dot = Rest.find('.');
    if (Dot == 0 || Dot == std::string::npos) continue;
    unsigned long Owner = 0;
    bool Digits = true;
    for (std::size_t I = 0; I < Dot; ++I) {
      if (Rest[I] < '0' || Rest[I] > '9') Digits = false;
      else Owner = Owner * 10 + static_cast<unsigned long>(Rest[I] - '0');
    }
    if (Digits && (Owner == ProcessId() || ProcessIsGone(Owner))) fs::remove(Entry.path(), Error);
  }
}

fs::path NewTemporaryName(const fs::path& Path) {
  static std::mt19937_64 Names{std::random_device{}()};
  const std::string Name = TemporaryNamePrefix(Path) + std::to_string(ProcessId()) + "." +
                           std::to_string(Names() % 1000000000) + TemporaryNameSuffix;
  return Path.parent_path() / fs::path(std::u8string(Name.begin(), Name.end()));
}

}  // namespace detail

using detail::PathText;

void RaiseWriteError(const fs::path& Path, const std::string& Why) {
  throw EFileWriteError("\"" + PathText(Path) + "\" に書き込めません: " + Why);
}

std::string TemporaryNamePrefix(const fs::path& Path) {
  // A name of up to 255 bytes is valid, but the temporary name adds some 30 to it: a long name
  // gives a shortened prefix, told apart from the prefixes of other long names by a hash of the
  // whole name.
  constexpr std::size_t Longest = 200, Kept = 180;
  const std::string Name = PathText(Path.filename());
  if (Name.size() + 1 <= Longest) return Name + ".";
  std::size_t Cut = Kept;
  while (Cut > 0 && (static_cast<unsigned char>(Name[Cut]) & 0xC0) == 0x80) --Cut;  // whole UTF-8 characters
  std::uint32_t Hash = 2166136261u;
  for (const char C : Name) Hash = (Hash ^ static_cast<unsigned char>(C)) * 16777619u;
  char Hex[9];
  std::snprintf(Hex, sizeof Hex, "%08x", static_cast<unsigned>(Hash));
  return Name.substr(0, Cut) + "~" + Hex + ".";
}

bool RemoveFile(const fs::path& Path) {
  std::error_code Error;
  const fs::file_status Status = fs::symlink_status(Path, Error);
  if (Status.type() == fs::file_type::not_found) return true;
  if (Error || fs::is_directory(Status)) return false;
  fs::remove(Path, Error);
  return !Error;
}

std::optional<std::string> ReadFileBytes(const fs::path& Path) {
  FileContent Content = ReadWholeFile(Path);
  if (Content.Result != FileContent::Read) return std::nullopt;
  return std::move(Content.Bytes);
}

}  // namespace orvane::platform
