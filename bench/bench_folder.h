#pragma once
// A folder of its own in the system's temporary folder for one benchmark case, removed with
// everything in it when the case ends.

#include <filesystem>
#include <random>
#include <string>

namespace orvane::bench {

class BenchFolder {
public:
  BenchFolder() {
    FPath = std::filesystem::temp_directory_path() / ("orvane-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(FPath);
  }
  ~BenchFolder() { std::filesystem::remove_all(FPath); }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::filesystem::path& Path() const { return FPath; }

private:
  std::filesystem::path FPath;
};

}  // namespace orvane::bench
