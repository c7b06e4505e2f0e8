#include "platform/interactive_shell.h"

#include "platform/clock.h"
#include "platform/control_socket.h"
#include "platform/process.h"
#include "platform/wait.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace platform {

namespace {

const char *const kFallbackShell = "/bin/sh";

// The environment of the child, built before the fork (nothing after it allocates).
struct ChildEnvironment {
  std::vector<std::string> entries;
  std::vector<char *> pointers;
};

ChildEnvironment BuildEnvironment(const std::string &termType) {
  ChildEnvironment env;
  for (char **e = environ; e && *e; ++e)
    if (termType.empty() || std::strncmp(*e, "TERM=", 5) != 0)
      env.entries.emplace_back(*e);
  if (!termType.empty())
    env.entries.push_back("TERM=" + termType);
  for (std::string &entry : env.entries)
    env.pointers.push_back(entry.data());
  env.pointers.push_back(nullptr);
  return env;
}

// Whether the terminal is this process's controlling terminal (a LOCAL run in the sysop's own
// terminal) rather than a separate console tty of a remote call.
bool IsOurControllingTerminal(int fd) {
  const pid_t session = tcgetsid(fd);
  return session != -1 && session == getsid(0);
}

void CloseDescriptorsFrom(int first) {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, first, ~0U, 0) == 0)
    return;
#endif
  const long limit = sysconf(_SC_OPEN_MAX);
  for (int fd = first; fd < (limit > 0 ? limit : 1024); ++fd)
    close(fd);
}

// The door ignores SIGPIPE, SIGTTIN and SIGTTOU and catches SIGHUP and SIGTERM; a shell and its
// programs need the ordinary behaviour.
void DefaultSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP)
      sigaction(sig, &action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void RunChild(int terminalFd, bool sameTerminal, const char *path, char **envp) {
  if (sameTerminal) {
    // Its own process group in the foreground, so that Ctrl-C and Ctrl-Z reach the shell's jobs
    // and not the door. SIGTTOU is still ignored here, which lets a background group do this.
    setpgid(0, 0);
    tcsetpgrp(terminalFd, getpid());
  } else {
    // A session of its own with the console as its controlling terminal; when the console is
    // some other session's terminal this fails and the shell simply runs without job control.
    setsid();
    ioctl(terminalFd, TIOCSCTTY, 0);
  }
  for (int target = 0; target <= 2; ++target)
    if (terminalFd != target)
      dup2(terminalFd, target);
  CloseDescriptorsFrom(3);
  DefaultSignals();
  char *argv[] = {const_cast<char *>(path), nullptr};
  execve(path, argv, envp);
  if (std::strcmp(path, kFallbackShell) != 0) {
    char *fallback[] = {const_cast<char *>(kFallbackShell), nullptr};
    execve(kFallbackShell, fallback, envp);
  }
  _exit(127);
}

// While the shell runs, SIGCHLD writes to this pipe, so that the wait for the shell can be a
// wait on a descriptor that also answers the control socket (an attach then hears why not).
int childPipe[2] = {-1, -1};

void OnChildChange(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(childPipe[1], &byte, 1);
}

class ChildWatch {
public:
  ChildWatch() {
    if (pipe2(childPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      childPipe[0] = childPipe[1] = -1;
      return;
    }
    struct sigaction action {};
    action.sa_handler = OnChildChange;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCHLD, &action, &saved_);
  }
  ~ChildWatch() {
    if (childPipe[0] < 0)
      return;
    sigaction(SIGCHLD, &saved_, nullptr);
    close(childPipe[0]);
    close(childPipe[1]);
    childPipe[0] = childPipe[1] = -1;
  }
  ChildWatch(const ChildWatch &) = delete;
  ChildWatch &operator=(const ChildWatch &) = delete;

private:
  struct sigaction saved_ {};
};

void DrainChildPipe() {
  char buffer[64];
  while (read(childPipe[0], buffer, sizeof buffer) > 0) {
  }
}

int WaitForChild(pid_t pid) {
  int status = 0;
  for (;;) {
    // A signal of the BBS already pending ends every wait at once, and a test's fake clock never
    // sleeps: then the child is simply waited for, as it always was.
    const bool watched =
        childPipe[0] >= 0 && PendingTerminationSignal() == 0 && !CurrentClock().IsFake();
    const pid_t got = waitpid(pid, &status, WUNTRACED | (watched ? WNOHANG : 0));
    if (got == 0) {
      WaitServingControl(childPipe[0]);
      DrainChildPipe();
      continue;
    }
    if (got == pid && WIFSTOPPED(status)) {
      // A shell without job control stopped itself: nothing else could ever continue it.
      kill(pid, SIGCONT);
      continue;
    }
    if (got == pid)
      return status;
    if (got == -1 && errno != EINTR)
      return -1;
  }
}

// As system() does: the keyboard's interrupt and quit belong to the shell while it runs.
class IgnoreKeyboardSignals {
public:
  IgnoreKeyboardSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &savedInt_);
    sigaction(SIGQUIT, &ignore, &savedQuit_);
    sigaction(SIGTTOU, &ignore, &savedTtou_);
  }
  ~IgnoreKeyboardSignals() {
    sigaction(SIGINT, &savedInt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
    sigaction(SIGTTOU, &savedTtou_, nullptr);
  }
  IgnoreKeyboardSignals(const IgnoreKeyboardSignals &) = delete;
  IgnoreKeyboardSignals &operator=(const IgnoreKeyboardSignals &) = delete;

private:
  struct sigaction savedInt_ {
  }, savedQuit_{}, savedTtou_{};
};

} // namespace

std::string SysopShellPath() {
  const std::string shell = GetEnv("SHELL");
  return !shell.empty() && shell.front() == '/' ? shell : kFallbackShell;
}

int RunInteractiveShell(int terminalFd, const std::string &termType) {
  if (terminalFd < 0)
    return -1;
  const std::string path = SysopShellPath();
  ChildEnvironment env = BuildEnvironment(termType);
  const bool sameTerminal = IsOurControllingTerminal(terminalFd);
  // Whoever had the foreground before gets it back after, even when that is not the door's group.
  const pid_t foreground = sameTerminal ? tcgetpgrp(terminalFd) : -1;
  IgnoreKeyboardSignals keyboardSignals;
  ChildWatch watch;
  const pid_t pid = fork();
  if (pid == -1)
    return -1;
  if (pid == 0)
    RunChild(terminalFd, sameTerminal, path.c_str(), env.pointers.data());
  if (sameTerminal)
    setpgid(pid, pid); // the same as the child's own call; whichever runs first wins the race
  const int status = WaitForChild(pid);
  if (sameTerminal)
    tcsetpgrp(terminalFd, foreground > 0 ? foreground : getpgrp());
  return status;
}

} // namespace platform
