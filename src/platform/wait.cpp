#include "platform/wait.h"

#include "platform/clock.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::vector<WaitSource *> &Sources() {
  static std::vector<WaitSource *> sources;
  return sources;
}

volatile sig_atomic_t pendingSignal = 0;
int wakePipe[2] = {-1, -1};
uint64_t wakeups = 0;
BeforeBlockHook beforeBlock = nullptr;
OutputFlushHook flushOutput = nullptr;

bool FlushOutput() { return flushOutput && flushOutput(); }

void OnTerminationSignal(int sig) {
  pendingSignal = sig;
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
  }
}

void DrainWakePipe() {
  char buf[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], buf, sizeof buf) > 0) {
  }
}

int TimeoutMillis(int64_t deadline) {
  if (deadline == kNoDeadline)
    return -1;
  int64_t left = deadline - CurrentClock().MonotonicMicros();
  if (left <= 0)
    return 0;
  // Round up, so that a wait never returns just before its deadline and spins.
  int64_t ms = (left + 999) / 1000;
  return static_cast<int>(std::min<int64_t>(ms, 24 * 3600 * 1000));
}

// What must be seen before the program sleeps (the sysop console's picture) is brought up to
// date once per sleep, not once per output call.
void BeforeBlock(int64_t deadline) {
  if (beforeBlock && TimeoutMillis(deadline) != 0)
    beforeBlock();
}

bool AnyReady(WaitSource *only) {
  if (only)
    return only->InputReady();
  for (WaitSource *s : Sources())
    if (s->InputReady())
      return true;
  return false;
}

// One poll over the sources (or just `only`); returns true when something became readable.
bool PollOnce(int64_t deadline, WaitSource *only) {
  // First: the hook may bring in a source (the console's keys, at its first draw).
  BeforeBlock(deadline);
  std::vector<pollfd> fds;
  std::vector<WaitSource *> owners;
  auto add = [&](WaitSource *s) {
    int fd = s->WaitFd();
    if (fd >= 0) {
      fds.push_back({fd, s->WaitEvents(), 0});
      owners.push_back(s);
    }
  };
  if (only)
    add(only);
  else
    for (WaitSource *s : Sources())
      add(s);
  if (wakePipe[0] >= 0) {
    fds.push_back({wakePipe[0], POLLIN, 0});
    owners.push_back(nullptr);
  }
  Clock &clock = CurrentClock();
  int timeout = clock.IsFake() ? 0 : TimeoutMillis(deadline);
  if (!clock.IsFake())
    ++wakeups;
  int n = poll(fds.data(), fds.size(), timeout);
  if (n < 0)
    return errno == EINTR;
  for (size_t i = 0; i < fds.size(); ++i)
    if (owners[i])
      owners[i]->OnPolled(fds[i].revents);
  bool any = false;
  for (size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents == 0)
      continue;
    any = true;
    if (owners[i])
      owners[i]->OnReadable(fds[i].revents);
    else
      DrainWakePipe();
  }
  return any;
}

} // namespace

void AddWaitSource(WaitSource *source) {
  auto &s = Sources();
  if (std::find(s.begin(), s.end(), source) == s.end())
    s.push_back(source);
}

void RemoveWaitSource(WaitSource *source) {
  auto &s = Sources();
  s.erase(std::remove(s.begin(), s.end(), source), s.end());
}

void WaitForInput(int64_t deadline) {
  // A send that finds the line gone records the loss; it is taken at the next event point,
  // which must not wait for the next deadline to come.
  if (FlushOutput() || AnyReady(nullptr) || pendingSignal)
    return;
  for (WaitSource *s : Sources())
    deadline = std::min(deadline, s->NextDeadline());
  bool woke = PollOnce(deadline, nullptr);
  Clock &clock = CurrentClock();
  if (!woke && clock.IsFake() && deadline != kNoDeadline && !AnyReady(nullptr))
    clock.AdvanceTo(deadline);
}

int WaitForDescriptors(pollfd *fds, size_t count, int64_t deadline) {
  if (pendingSignal)
    return 0;
  std::vector<pollfd> all(fds, fds + count);
  if (wakePipe[0] >= 0)
    all.push_back({wakePipe[0], POLLIN, 0});
  BeforeBlock(deadline);
  Clock &clock = CurrentClock();
  int timeout = clock.IsFake() ? 0 : TimeoutMillis(deadline);
  if (!clock.IsFake())
    ++wakeups;
  int n = poll(all.data(), all.size(), timeout);
  if (n <= 0) {
    if (n == 0 && clock.IsFake() && deadline != kNoDeadline)
      clock.AdvanceTo(deadline);
    return 0;
  }
  int ready = 0;
  for (size_t i = 0; i < count; ++i) {
    fds[i].revents = all[i].revents;
    if (fds[i].revents != 0)
      ++ready;
  }
  if (all.size() > count && all[count].revents != 0)
    DrainWakePipe();
  return ready;
}

void SleepUntil(int64_t deadline, WaitSource *wakeOnInput) {
  FlushOutput();
  Clock &clock = CurrentClock();
  while (clock.MonotonicMicros() < deadline) {
    if (wakeOnInput && wakeOnInput->InputReady())
      return;
    int64_t until = deadline;
    if (wakeOnInput)
      until = std::min(until, wakeOnInput->NextDeadline());
    if (clock.IsFake()) {
      if (wakeOnInput)
        PollOnce(until, wakeOnInput);
      if (wakeOnInput && wakeOnInput->InputReady())
        return;
      clock.AdvanceTo(until);
      continue;
    }
    if (wakeOnInput) {
      PollOnce(until, wakeOnInput);
    } else {
      BeforeBlock(until);
      int ms = TimeoutMillis(until);
      if (ms > 0)
        poll(nullptr, 0, ms);
    }
  }
}

void InstallSignalHandlers() {
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    wakePipe[0] = wakePipe[1] = -1;
  struct sigaction sa{};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGTTIN, &ignore, nullptr);
  sigaction(SIGTTOU, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void SetBeforeBlockHook(BeforeBlockHook hook) { beforeBlock = hook; }
void SetOutputFlushHook(OutputFlushHook hook) { flushOutput = hook; }

int PendingTerminationSignal() { return pendingSignal; }
// The signal's wake byte goes with it: left in the pipe it would cut the next wait short.
void ClearTerminationSignal() {
  pendingSignal = 0;
  DrainWakePipe();
}
uint64_t WaitWakeups() { return wakeups; }

} // namespace platform
