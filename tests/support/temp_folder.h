#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace orvane::testing {

class TempFolder {
public:
  TempFolder() {
    static std::mt19937_64 Names{std::random_device{}()};
    FPath = std::filesystem::temp_directory_path() / ("orvane-test-" + std::to_string(Names() % 1000000000));
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TempFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& Name) const { return FPath / Name; }

  void Write(const std::string& Name, const std::string& Bytes) const {
    std::ofstream(FPath / Name, std::ios::binary) << Bytes;
  }
  std::string Read(const std::string& Name) const {
    std::ifstream File(FPath / Name, std::ios::binary);
    std::ostringstream Bytes;
    Bytes << File.rdbuf();
    return Bytes.str();
  }
  bool Exists(const std::string& Name) const { return std::filesystem::exists(FPath / Name); }
  // The names in the folder.
  std::size_t Count() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(FPath), {}));
  }

private:
  std::filesystem::path FPath;
};

}  // namespace orvane::testing
