// The curses screen on the sysop console's terminal: opened on a descriptor of its own in a UTF-8
// locale, in raw mode, and put back as it was found however the program ends.
#pragma once
#include <chrono>
#include <cstdio>
#include <string>

struct screen;

namespace platform {

class ConsoleTerminal {
public:
  // Whether this machine describes the terminal type; nothing is sent, no mode is changed.
  static bool TypeKnown(const std::string &termType, int fd);
  // False when the terminal type is unknown or the descriptor is no terminal.
  bool Open(int fd, const std::string &termType);
  // The terminal as it was found; safe when not open. `afterScreen` is written on the
  // terminal's own screen once the door's screen is given back, before the modes are.
  void Close(const std::string &afterScreen = {});
  void Suspend(); // the terminal as it was found, for another program
  void Resume();  // back in the door's modes
  void Beep();
  // Takes a new window size; true when it changed (the picture must be drawn again).
  bool FollowSize();
  int Columns() const; // the window's width now; 0 when not open or not known
  bool IsOpen() const { return screen_ != nullptr; }

  // Output never waits for the terminal: what it cannot take now is dropped, and so is the rest
  // of that frame. True when a frame may start: nothing was dropped, or the terminal takes
  // bytes again (the picture it shows is then unknown and must be drawn whole).
  bool TakesBytes();
  bool Dropped() const { return sink_.dropping; }
  // Output has waited, untaken, longer than `bound`: nobody reads this terminal.
  bool StuckFor(std::chrono::steady_clock::duration bound) const;

  // Where curses' output goes: the terminal's descriptor, written without waiting.
  struct Sink {
    int fd = -1;
    bool dropping = false;
    std::chrono::steady_clock::time_point lastTaken{};
  };

private:
  int fd_ = -1;
  Sink sink_;
  screen *screen_ = nullptr;
  FILE *out_ = nullptr;
  FILE *in_ = nullptr;
  std::string foundLocale_;
};

} // namespace platform
