// The curses screen on the sysop console's terminal: opened on a descriptor of its own in a UTF-8
// locale, in raw mode, and put back as it was found however the program ends.
#pragma once
#include <cstdio>
#include <string>

struct screen;

namespace platform {

class ConsoleTerminal {
public:
  // False when the terminal type is unknown or the descriptor is no terminal. Without the
  // alternate screen the last picture stays on the terminal when the console is closed.
  bool Open(int fd, const std::string &termType, bool alternateScreen = true);
  void Close();   // the terminal as it was found; safe when not open
  void Suspend(); // the terminal as it was found, for another program
  void Resume();  // back in the door's modes
  void Beep();
  // Takes a new window size; true when it changed (the picture must be drawn again).
  bool FollowSize();
  bool IsOpen() const { return screen_ != nullptr; }

private:
  int fd_ = -1;
  screen *screen_ = nullptr;
  FILE *out_ = nullptr;
  FILE *in_ = nullptr;
  std::string foundLocale_;
};

} // namespace platform
