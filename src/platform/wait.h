// The one wait primitive: everything that waits for the caller, the sysop or time sleeps here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <poll.h>

namespace platform {

constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();

// Anything input can come from: the line, the local keyboard, a test double.
class WaitSource {
public:
  virtual ~WaitSource() = default;
  // Descriptor to poll for input (and hang-up), or -1 when this source has none.
  virtual int WaitFd() const { return -1; }
  // Input already buffered (or a test double holding input due now): do not sleep.
  virtual bool InputReady() { return false; }
  // A moment of this source's own at which the wait must return (the console's Escape timeout,
  // a scripted key due later), on the monotonic clock.
  virtual int64_t NextDeadline() { return kNoDeadline; }
  // poll() reported something on WaitFd(); the source may read it into its buffer now.
  virtual void OnReadable(short /*revents*/) {}
  // The events a wait polls on WaitFd(): input, and for a line what tells of a hang-up.
  virtual short WaitEvents() const { return POLLIN; }
  // After every poll of a wait that covered WaitFd(), what it found there (0: nothing), before
  // any OnReadable.
  virtual void OnPolled(short /*revents*/) {}
};

void AddWaitSource(WaitSource *source);
void RemoveWaitSource(WaitSource *source);

// Blocks until a source has input, a signal arrives, or the monotonic deadline is reached.
// Returns at once when input is already waiting. On a fake clock nothing sleeps: the clock is
// moved to the earliest deadline when no source is ready.
void WaitForInput(int64_t deadlineMicros);

// Waits for events on the given descriptors (a send waiting for room or for XON), a signal, or the
// deadline, whichever comes first; returns how many descriptors reported something. On a fake
// clock nothing sleeps: when no descriptor is ready the clock moves to the deadline.
int WaitForDescriptors(pollfd *fds, size_t count, int64_t deadlineMicros);

// Sleeps until the deadline; with wakeOnKey, returns early when the given source has input.
void SleepUntil(int64_t deadlineMicros, WaitSource *wakeOnInput = nullptr);

// SIGHUP and SIGTERM from the BBS: recorded here, taken by the framework at its event points.
void InstallSignalHandlers();
int PendingTerminationSignal(); // 0 when none
void ClearTerminationSignal();
// Called each time a wait is about to sleep (the sysop console draws what changed); nullptr: none.
using BeforeBlockHook = void (*)();
void SetBeforeBlockHook(BeforeBlockHook hook);

// Called before every wait for input and every sleep: output gathered for one write goes out
// before the program waits for the caller's answer to it. True when that send found something
// the program must take at once (the line dropped): a wait for input then returns without
// sleeping. nullptr: none.
using OutputFlushHook = bool (*)();
void SetOutputFlushHook(OutputFlushHook hook);

// Counts the times the wait primitive actually blocked (for tests of the idle loop).
uint64_t WaitWakeups();

} // namespace platform
