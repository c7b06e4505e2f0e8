// The scripted caller's pseudo-terminal, process and reads.
#include "support/pty_caller.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

namespace {

constexpr std::chrono::milliseconds kPatience{60000};

int RemainingMillis(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

// The door's environment: ours with the test's changes. A sysop console of the test run's own
// would otherwise be drawn on by every door started here, and every door's control socket goes
// into a run directory of its own unless the test names one.
std::vector<std::string> DoorEnvironment(const CallerOptions &options, const std::string &runDir) {
  std::vector<std::pair<std::string, std::string>> changes = {{"HATCHWAY_CONSOLE", ""}};
  const bool namesRunDir = std::any_of(options.environment.begin(), options.environment.end(),
                                       [](const auto &change) { return change.first == "HATCHWAY_RUN_DIR"; });
  if (!namesRunDir)
    changes.push_back({"HATCHWAY_RUN_DIR", runDir});
  changes.insert(changes.end(), options.environment.begin(), options.environment.end());
  std::vector<std::string> env;
  for (char **entry = environ; *entry != nullptr; ++entry) {
    const std::string item = *entry;
    const std::string name = item.substr(0, item.find('='));
    bool changed = false;
    for (const auto &change : changes) {
      changed = changed || change.first == name;
    }
    if (!changed) {
      env.push_back(item);
    }
  }
  for (const auto &[name, value] : changes) {
    if (!value.empty()) {
      env.push_back(name + "=" + value);
    }
  }
  return env;
}

std::vector<char *> Pointers(std::vector<std::string> &texts) {
  std::vector<char *> pointers;
  for (std::string &text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void StartDoor(const char *slaveName, const char *workDir, char **argv,
                            char **envp, bool cooked) {
  setsid();
  const int slave = open(slaveName, O_RDWR); // the session's controlling terminal
  if (slave < 0) {
    _exit(126);
  }
  if (!cooked) {
    struct termios raw {};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
  }
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(slave, TIOCSWINSZ, &size);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  if (slave > 2) {
    close(slave);
  }
  if (chdir(workDir) != 0) {
    _exit(126);
  }
  execve(argv[0], argv, envp);
  _exit(127);
}

// The default door program: the binary the build made.
std::string DoorBinary() { return HATCHWAY_BINARY; }

} // namespace

PtyCaller::PtyCaller(const CallerOptions &options) {
  // Close-on-exec from the start, so that no other door started meanwhile holds this line open
  // and keeps its hang-up from reaching the door.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal: " + std::string(std::strerror(errno)));
  }
  char slaveName[128];
  if (ptsname_r(master_, slaveName, sizeof slaveName) != 0) {
    throw std::runtime_error("ptsname_r failed");
  }
  DoorExec exec;
  PrepareDoorExec(options, runDir_.Path(), exec);
  pid_ = fork();
  if (pid_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    StartDoor(slaveName, options.workDir.c_str(), exec.argv.data(), exec.envp.data(),
              options.cookedLine);
  }
}

void PrepareDoorExec(const CallerOptions &options, const std::string &runDir, DoorExec &exec) {
  exec.args = {options.binary.empty() ? DoorBinary() : options.binary};
  exec.args.insert(exec.args.end(), options.arguments.begin(), options.arguments.end());
  exec.env = DoorEnvironment(options, runDir);
  exec.argv = Pointers(exec.args);
  exec.envp = Pointers(exec.env);
}

std::chrono::steady_clock::time_point PtyCaller::Deadline() {
  return std::chrono::steady_clock::now() + kPatience;
}

PtyCaller::~PtyCaller() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) {
    close(master_);
  }
}

void PtyCaller::Send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return; // the door is gone; what it received is what the test checks
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool PtyCaller::ReadSome(std::chrono::steady_clock::time_point deadline) {
  if (master_ < 0) {
    return false;
  }
  struct pollfd pfd {master_, POLLIN, 0};
  const int ready = poll(&pfd, 1, RemainingMillis(deadline));
  if (ready <= 0) {
    return ready == 0 || errno == EINTR;
  }
  char buffer[4096];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) {
    output_.append(buffer, static_cast<size_t>(n));
    return true;
  }
  // EIO: every holder of the terminal side has closed it, the door has ended.
  return n < 0 && errno == EINTR;
}

size_t PtyCaller::After(std::string_view text, size_t from) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    if (const size_t at = output_.find(text, from); at != std::string::npos) {
      return at + text.size();
    }
    if (!ReadSome(deadline) || std::chrono::steady_clock::now() >= deadline) {
      const size_t at = output_.find(text, from);
      return at == std::string::npos ? std::string::npos : at + text.size();
    }
  }
}

bool PtyCaller::WaitFor(std::string_view text, size_t from) {
  return After(text, from) != std::string::npos;
}

// On Linux the master side reads the terminal side's modes.
bool PtyCaller::LineModes(struct termios &modes) const {
  return master_ >= 0 && tcgetattr(master_, &modes) == 0;
}

void PtyCaller::HangUp() {
  if (master_ >= 0) {
    close(master_);
    master_ = -1;
  }
}

int PtyCaller::WaitForExit() {
  const auto deadline = Deadline();
  while (ReadSome(deadline) && std::chrono::steady_clock::now() < deadline) {
  }
  return AwaitEnd(deadline);
}

int PtyCaller::AwaitEnd(std::chrono::steady_clock::time_point deadline) {
  if (!reaped_) {
    // The door may close its line a moment before it ends; wait on the process itself.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd >= 0) {
      struct pollfd pfd {pidfd, POLLIN, 0};
      poll(&pfd, 1, RemainingMillis(deadline));
      close(pidfd);
      reaped_ = waitpid(pid_, &status_, WNOHANG) == pid_;
    } else {
      reaped_ = waitpid(pid_, &status_, 0) == pid_;
    }
  }
  if (!reaped_ || !WIFEXITED(status_)) {
    return -1;
  }
  return WEXITSTATUS(status_);
}

} // namespace testsupport
