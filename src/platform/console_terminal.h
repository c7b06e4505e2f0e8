// The curses screen on the sysop console's terminal: opened on a descriptor of its own in a UTF-8
// locale, in raw mode, and put back as it was found however the program ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct screen;

namespace platform {

// What a terminal takes now, without waiting for room: how many bytes that was. With `full`,
// whether it stopped for want of room (it may take the rest later) rather than for an error.
size_t WriteWithoutWaiting(int fd, const char *data, size_t size, bool *full = nullptr);

class ConsoleTerminal {
public:
  // Whether this machine describes the terminal type; nothing is sent, no mode is changed.
  static bool TypeKnown(const std::string &termType, int fd);
  // False when the terminal type is unknown or the descriptor is no terminal.
  bool Open(int fd, const std::string &termType);
  // The terminal as it was found; safe when not open. `afterScreen` is written on the
  // terminal's own screen once the door's screen is given back, before the modes are; what the
  // terminal does not take within a second of no progress is left unsaid.
  void Close(const std::string &afterScreen = {});
  // The same for a terminal nobody reads: what it does not take at once is left unsaid.
  void Abandon();
  void Suspend(); // the terminal as it was found, for another program
  void Resume();  // back in the door's modes
  void Beep();
  // Takes a new window size; true when it changed (the picture must be drawn again).
  bool FollowSize();
  int Columns() const; // the window's width now; 0 when not open or not known
  bool IsOpen() const { return screen_ != nullptr; }

  // Curses writes into a pipe of the door's own, never to the terminal, so that no draw can wait
  // for a terminal that takes nothing; this moves what waits there to the terminal, as much as
  // it takes now. True when nothing is left waiting. A frame begun is never cut: while the
  // terminal is behind, the console draws no new frame.
  bool SendWaiting();
  bool Behind() const { return !waiting_.empty(); }
  // The monotonic moment since which output has waited with nothing taken (kNoProgress: nothing
  // waits).
  int64_t StuckSince() const { return Behind() ? lastTaken_ : kNoProgress; }
  static constexpr int64_t kNoProgress = INT64_MAX;
  // The terminal refused output with an error (hung up, its reader gone): it takes nothing ever.
  bool HungUp() const { return hungUp_; }

private:
  void TakeCursesOutput();
  void PutBack(bool patient, const std::string &afterScreen);
  int fd_ = -1;
  int cursesOutput_ = -1; // the pipe's far end: what curses wrote, read without waiting
  std::string waiting_;   // curses' output the terminal has not taken yet
  int64_t lastTaken_ = 0;
  bool hungUp_ = false;
  screen *screen_ = nullptr;
  FILE *out_ = nullptr;
  FILE *in_ = nullptr;
  std::string foundLocale_;
};

} // namespace platform
