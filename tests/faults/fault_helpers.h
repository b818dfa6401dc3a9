#pragma once
// Faults of the system, injected for real: a failing read() through a preloaded library, a
// small full file system, an unprivileged user. The tests run as root in CI, where file
// permissions never bite, so permission cases run in a child process that drops to "nobody".

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvane::testing {

// Runs this test program again with the extra environment and only the named tests; its exit
// status (0 when they passed).
int RunThisProgram(const std::string& Filter, const std::map<std::string, std::string>& Environment);

// Runs Step in a child process as the user "nobody", a member of Groups besides its own (as
// this process when it is not root); Step's result, or -1 when the child could not drop its
// rights.
int RunAsNobody(const std::function<int()>& Step, const std::vector<unsigned>& Groups = {});
// The user and group numbers of "nobody".
unsigned NobodyUser();
unsigned NobodyGroup();

// A tmpfs of Kilobytes mounted on Folder for the object's lifetime, its root with the
// permission bits Mode; Mounted() is false where mounting is not permitted.
class SmallFileSystem {
public:
  SmallFileSystem(const std::string& Folder, int Kilobytes, unsigned Mode = 01777);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool Mounted() const { return FMounted; }

private:
  std::string FFolder;
  bool FMounted = false;
};

}  // namespace orvane::testing
