// What a sysop's terminal shows after a stream of output: the bytes a console was sent, played
// on an emulated xterm, read back row by row. Tests of the picture compare what is seen, not the
// sequences that happened to draw it.
#pragma once
#include <string>

struct VTerm;

namespace testsupport {

class TerminalScreen {
public:
  TerminalScreen(int rows, int columns);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen &) = delete;
  TerminalScreen &operator=(const TerminalScreen &) = delete;

  void Feed(const std::string &bytes);
  // Row `row` (1-based) as UTF-8, blanks at its end removed.
  std::string Row(int row) const;

private:
  VTerm *vt_;
  int columns_;
};

} // namespace testsupport
