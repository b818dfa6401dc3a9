#include "fault_helpers.h"

#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace orvane::testing {

namespace {

int ExitStatus(pid_t Child) {
  int Status = 0;
  if (waitpid(Child, &Status, 0) != Child) return -1;
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

const passwd* Nobody() { return getpwnam("nobody"); }

}  // namespace

unsigned NobodyUser() { return Nobody() != nullptr ? Nobody()->pw_uid : 65534; }
unsigned NobodyGroup() { return Nobody() != nullptr ? Nobody()->pw_gid : 65534; }

int RunThisProgram(const std::string& Filter, const std::map<std::string, std::string>& Environment) {
  const pid_t Child = fork();
  if (Child < 0) return -1;
  if (Child == 0) {
    for (const auto& [Name, Value] : Environment) setenv(Name.c_str(), Value.c_str(), 1);
    const std::string FilterArgument = "--gtest_filter=" + Filter;
    execl("/proc/self/exe", "child", FilterArgument.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return ExitStatus(Child);
}

int RunAsNobody(const std::function<int()>& Step, const std::vector<unsigned>& Groups) {
  if (geteuid() != 0) return Step();
  const pid_t Child = fork();
  if (Child < 0) return -1;
  if (Child == 0) {
    const std::vector<gid_t> Members(Groups.begin(), Groups.end());
    if (setgroups(Members.size(), Members.data()) != 0 || setgid(NobodyGroup()) != 0 || setuid(NobodyUser()) != 0) _exit(255);
    _exit(Step());
  }
  return ExitStatus(Child);
}

SmallFileSystem::SmallFileSystem(const std::string& Folder, int Kilobytes, unsigned Mode) : FFolder(Folder) {
  char Octal[8];
  std::snprintf(Octal, sizeof Octal, "%o", Mode);
  const std::string Options = "size=" + std::to_string(Kilobytes) + "k,mode=" + Octal;
  FMounted = mount("orvane-test", Folder.c_str(), "tmpfs", 0, Options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
  if (FMounted) umount2(FFolder.c_str(), MNT_DETACH);
}

}  // namespace orvane::testing
