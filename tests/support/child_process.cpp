/*
 * Runs test code in a forked child and carries its text back over a pipe, so that a change of user
 * or of mount namespace ends with the child. BecomeOrdinaryUser and MountPrivateTmpfs alter the
 * calling process for good and therefore belong inside a body given to RunInChild.
 * GiveToOrdinaryUser needs root for its chown, so it has to come before BecomeOrdinaryUser.
 */
#include "support/child_process.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr uid_t kOrdinaryUser = 65534; // nobody
constexpr gid_t kOrdinaryGroup = 65534;

bool WriteProcFile(const char *path, const std::string &text) {
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// A mount namespace: root may make one directly; anyone else through a user namespace of their
// own, where they are root.
bool EnterMountNamespace() {
  if (unshare(CLONE_NEWNS) == 0)
    return true;
  // Read before the namespace is made: inside it, until a map is written, getuid and getgid no
  // longer give the real ids.
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
    return false;
  // The kernel takes an unprivileged gid_map only after setgroups is denied. The text "0 1000 1"
  // makes outside id 1000 root inside, for a range of one id.
  return WriteProcFile("/proc/self/setgroups", "deny") &&
         WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

} // namespace

std::string RunInChild(const std::function<std::string()> &body) {
  int fds[2];
  if (pipe(fds) != 0)
    return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string report = body();
    [[maybe_unused]] ssize_t n = write(fds[1], report.data(), report.size());
    // _exit leaves out the exit handlers and buffered output inherited from the parent.
    _exit(0);
  }
  // While the parent held this end open, the read loop would never see end of file.
  close(fds[1]);
  std::string report;
  char buffer[512];
  // Drained before waitpid, since a report larger than the pipe's buffer would leave the child
  // blocked in write.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status))
    return "signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0)
    return "exit " + std::to_string(WEXITSTATUS(status));
  return report;
}

bool RunningAsRoot() { return geteuid() == 0; }

void BecomeOrdinaryUser() {
  if (!RunningAsRoot())
    return;
  // setuid comes last because it gives up the right to make the other two changes. A failure
  // reaches the parent as "exit 120".
  if (setgroups(0, nullptr) != 0 || setgid(kOrdinaryGroup) != 0 || setuid(kOrdinaryUser) != 0)
    _exit(120);
}

void GiveToOrdinaryUser(const std::string &path) {
  if (RunningAsRoot() && chown(path.c_str(), kOrdinaryUser, kOrdinaryGroup) != 0)
    throw std::filesystem::filesystem_error("chown", path, std::error_code(errno, std::generic_category()));
}

bool MountPrivateTmpfs(const std::string &dir, const std::string &options) {
  if (!EnterMountNamespace())
    return false;
  // Nothing mounted here may reach the namespace the tests run in.
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return false;
  return mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

std::vector<std::string> DirectoryNames(const std::string &dir) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace testsupport
