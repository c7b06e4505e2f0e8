// The wait primitive on real descriptors and the signals from the BBS: SIGHUP and SIGTERM are
// recorded (and wake a wait) instead of killing the door; SIGPIPE, SIGTTIN, SIGTTOU and SIGXFSZ
// are ignored.
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/wait.h"

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A source on the read end of a pipe: what poll() reports readable is read into its buffer.
class PipeSource final : public platform::WaitSource {
public:
  PipeSource() { EXPECT_EQ(pipe(fds_), 0); }
  ~PipeSource() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  int WaitFd() const override { return fds_[0]; }
  bool InputReady() override { return !buffer_.empty(); }
  void OnReadable(short revents) override {
    if (revents & POLLIN) {
      char c;
      if (read(fds_[0], &c, 1) == 1)
        buffer_ += c;
    }
  }
  void Send(char c) { ASSERT_EQ(write(fds_[1], &c, 1), 1); }
  const std::string &Buffer() const { return buffer_; }

private:
  int fds_[2] = {-1, -1};
  std::string buffer_;
};

TEST(WaitOnDescriptors, ARealWaitWithoutDeadlineReturnsForAByte) {
  PipeSource source;
  platform::AddWaitSource(&source);
  source.Send('k');
  platform::WaitForInput(platform::kNoDeadline);
  EXPECT_EQ(source.Buffer(), "k");
  platform::WaitForInput(platform::kNoDeadline); // input already there: no sleep at all
  platform::RemoveWaitSource(&source);
}

int beforeBlockCalls = 0;
void CountBeforeBlock() { ++beforeBlockCalls; }

// The sysop console's picture is brought up to date once before each sleep, and not at all when
// input is already waiting.
TEST(WaitOnDescriptors, TheBeforeSleepHookRunsOnlyWhenTheWaitSleeps) {
  platform::FakeClock clock;
  platform::SetClock(&clock);
  platform::ScriptedKeyboard keys;
  platform::SetKeyboard(&keys);
  platform::SetBeforeBlockHook(CountBeforeBlock);
  beforeBlockCalls = 0;
  platform::WaitForInput(clock.MonotonicMicros() + 30'000'000);
  EXPECT_EQ(beforeBlockCalls, 1);
  keys.Push("a");
  platform::WaitForInput(clock.MonotonicMicros() + 30'000'000);
  EXPECT_EQ(beforeBlockCalls, 1);
  platform::SetBeforeBlockHook(nullptr);
  platform::SetKeyboard(nullptr);
  platform::SetClock(nullptr);
}

// In a child process, so that this test program keeps its own dispositions. The child's exit
// code names the first check that failed.
int SignalChecks() {
  platform::InstallSignalHandlers();
  for (int sig : {SIGPIPE, SIGTTIN, SIGTTOU, SIGXFSZ})
    raise(sig); // ignored: the child lives on
  if (platform::PendingTerminationSignal() != 0)
    return 10;
  for (int sig : {SIGHUP, SIGTERM}) {
    raise(sig);
    if (platform::PendingTerminationSignal() != sig)
      return 11;
    // A recorded signal ends every wait at once, even one without a deadline.
    platform::WaitForInput(platform::kNoDeadline);
    pollfd none{-1, POLLIN, 0};
    if (platform::WaitForDescriptors(&none, 1, platform::kNoDeadline) != 0)
      return 12;
    platform::ClearTerminationSignal();
    if (platform::PendingTerminationSignal() != 0)
      return 13;
  }
  int fds[2];
  if (pipe(fds) != 0)
    return 14;
  close(fds[0]);
  if (write(fds[1], "x", 1) != -1 || errno != EPIPE) // a gone reader is an error, not death
    return 15;
  return 0;
}

TEST(Signals, HangUpAndTerminateAreRecordedAndTheRestIgnored) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
    _exit(SignalChecks());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
