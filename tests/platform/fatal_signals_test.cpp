// A signal that kills the door still runs every registered put-back, then kills it as before.
#include "platform/fatal_signals.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Forks a child that registers put-backs and raises a signal on itself, while the parent reads
// from a pipe which of them ran and learns from the exit status what ended the child.
int reportFd = -1;
void PutBackA() { [[maybe_unused]] ssize_t n = write(reportFd, "a", 1); }
void PutBackB() { [[maybe_unused]] ssize_t n = write(reportFd, "b", 1); }

struct Death {
  std::string ran;
  int signal = 0;
};

Death DieBy(int sig) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // SIGQUIT and SIGABRT would otherwise leave a core file.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    reportFd = fds[1];
    platform::AddFatalSignalPutBack(PutBackA);
    platform::AddFatalSignalPutBack(PutBackB);
    platform::AddFatalSignalPutBack(PutBackA); // a second registration runs it once
    raise(sig);
    // Reached only if the signal did not kill the child; the reported signal is then 0.
    _exit(0);
  }
  // While the parent held this end open, its read loop would never see the end of the pipe.
  close(fds[1]);
  Death death;
  char buffer[16];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    death.ran.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  death.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return death;
}

TEST(FatalSignals, EveryPutBackRunsOnceAndTheSignalStillEndsTheProcess) {
  for (int sig : {SIGINT, SIGQUIT, SIGABRT}) {
    SCOPED_TRACE(sig);
    const Death death = DieBy(sig);
    EXPECT_EQ(death.ran, "ab");
    EXPECT_EQ(death.signal, sig);
  }
}

} // namespace
