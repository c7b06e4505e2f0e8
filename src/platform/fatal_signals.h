// Signals that end the process without passing through its orderly end (an interrupt from a
// terminal, an abort, a crash) still give back the terminals the door changed. One handler for
// all of them runs every registered put-back, then lets the signal do what it did before.
#pragma once

namespace platform {

// A put-back must be async-signal-safe (write, tcsetattr, fcntl) and do nothing when it has
// nothing to put back; it stays registered for the life of the process. The first registration
// installs the handler, so a library that installs its own only where none is set finds it taken.
using SignalPutBack = void (*)();
void AddFatalSignalPutBack(SignalPutBack putBack);

} // namespace platform
