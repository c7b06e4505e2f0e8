// One terminal the local screen is shown on, with its keys: the process's own terminal, the tty
// HATCHWAY_CONSOLE names, or the pseudo-terminal of an attach. Which terminal, and when, is the
// sysop console's choice; this is what every such terminal goes through.
#pragma once
#include "platform/console_draw.h"
#include "platform/console_keyboard.h"
#include "platform/console_terminal.h"
#include "platform/video_memory.h"

#include <cstdint>
#include <string>

namespace platform {

class ConsoleSession {
public:
  // Takes the descriptor, closed again by Close. Nothing is sent and no mode is changed before
  // Start, so that a terminal found to be the caller's line can still be let go unseen.
  void Take(int fd, std::string termType);
  bool Taken() const { return fd_ >= 0; }
  // The terminal in the door's modes, its colours set up; false when it cannot be (the
  // descriptor is still taken, for Close).
  bool Start();
  bool Started() const { return terminal_.IsOpen(); }

  // What changed since the last draw, after following the window's size. Nothing while the
  // terminal is not started or is suspended.
  void Draw(const VideoMemory &video);
  // The end of the call on this terminal: the door's screen given back, the last picture left
  // on the terminal's own screen, then Close.
  void Finish(const VideoMemory &video);
  // The terminal as it was found, the descriptor closed; safe to call more than once. Not
  // patient: for a terminal nobody reads, nothing more is waited for.
  void Close(bool patient = true);

  void Suspend(); // for another program (the sysop's shell): modes as found, keys not read
  void Resume();  // the door's modes again, everything redrawn at the next Draw
  void Beep();
  bool Suspended() const { return suspended_; }
  // A terminal that has taken nothing for this long while output waited for it is read by
  // nobody (a client stopped, a sysop's link gone dead): the console is let go.
  static constexpr int kDeadAfterSeconds = 10;
  static constexpr int64_t kDeadAfterMicros = kDeadAfterSeconds * int64_t{1'000'000};
  // The monotonic moment it counts as dead unless it takes output first (far off while nothing
  // waits; now once it has hung up with output waiting), and whether that moment has come.
  int64_t DeadAt() const;
  bool Dead() const;
  // Output waits for the terminal: the door looks for room for it at every wait (not on one
  // that has hung up, which would be reported ready for ever).
  bool Behind() const { return Started() && terminal_.Behind(); }
  bool HungUp() const { return terminal_.HungUp(); }
  void SendWaiting() { terminal_.SendWaiting(); }
  bool WaitingForSize() const { return Started() && drawing_.WaitingForSize(); }

  int Fd() const { return fd_; }
  const std::string &TermType() const { return termType_; }
  ConsoleKeyboard &Keys() { return keyboard_; }

private:
  int fd_ = -1;
  std::string termType_;
  bool suspended_ = false;
  ConsoleTerminal terminal_;
  ConsoleDrawing drawing_;
  ConsoleKeyboard keyboard_;
};

} // namespace platform
