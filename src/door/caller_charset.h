// The caller's character set, from the setting HATCHWAY_CALLER_CHARSET: "cp437" (the default),
// "utf-8", or "auto", which asks an ANSI caller's terminal once.
#pragma once
#include <string>

// Sets the line's character set from the setting; with "auto" and a caller with ANSI, probes the
// terminal first. Called once, after the line is open and before anything is sent on it.
void ChooseCallerCharset();

// The column a cursor position report (ESC [ row ; column R) gives, read byte by byte; what
// comes before the report is passed over. Bounded: digits past four are not counted.
class CursorReport {
public:
  // True once the report is whole.
  bool Feed(unsigned char byte);
  int Column() const { return column_; }
  // Inside a report that has not ended (past its ESC "[").
  bool Inside() const { return state_ == State::Row || state_ == State::Column; }

  enum class State : unsigned char { Ground, Escape, Row, Column, Done };

private:
  State state_ = State::Ground;
  int column_ = 0;
};
