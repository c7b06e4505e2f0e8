/*
 * Keeps a fixed table of put-back functions and takes over the listed signals at the first
 * registration. When one of them comes, the handler calls the table in order of registration,
 * restores what was set for that signal before and raises it again.
 */
#include "platform/fatal_signals.h"

#include <csignal>
#include <cstddef>

namespace platform {
namespace {

constexpr int kFatalSignals[] = {SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kFatalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
struct sigaction previous[kFatalCount];

// Few pieces change a terminal: the caller's line and the sysop console.
constexpr size_t kMaxPutBacks = 8;
SignalPutBack putBacks[kMaxPutBacks] = {};
volatile sig_atomic_t putBackCount = 0;
bool installed = false;

void OnFatalSignal(int sig) {
  for (sig_atomic_t i = 0; i < putBackCount; ++i)
    putBacks[i]();
  for (size_t i = 0; i < kFatalCount; ++i)
    if (kFatalSignals[i] == sig)
      sigaction(sig, &previous[i], nullptr);
  // The signal is blocked while its own handler runs, so this one is delivered on return, under
  // the restored action.
  raise(sig);
}

void InstallHandler() {
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < kFatalCount; ++i)
    sigaction(kFatalSignals[i], &sa, &previous[i]);
  installed = true;
}

} // namespace

void AddFatalSignalPutBack(SignalPutBack putBack) {
  if (!installed)
    InstallHandler();
  for (sig_atomic_t i = 0; i < putBackCount; ++i)
    if (putBacks[i] == putBack)
      return;
  if (static_cast<size_t>(putBackCount) < kMaxPutBacks) {
    // The slot is filled first and counted after, because the handler calls every slot below the
    // count.
    putBacks[putBackCount] = putBack;
    putBackCount = putBackCount + 1;
  }
}

} // namespace platform
