// The sysop's terminal for end-to-end tests: a pseudo-terminal whose slave the door opens as its
// console (HATCHWAY_CONSOLE) and whose far side the test types on. What is drawn on it is read
// all the time, so that a full terminal never holds the door (or a shell on it) up.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <termios.h>
#include <thread>

namespace testsupport {

class SysopTerminal {
public:
  SysopTerminal(); // 80 x 25
  ~SysopTerminal();
  SysopTerminal(const SysopTerminal &) = delete;
  SysopTerminal &operator=(const SysopTerminal &) = delete;

  std::string Name() const; // the slave's device name
  void Type(const std::string &bytes) const;
  // True once `text` has been drawn; the patience only keeps a broken door from hanging the test.
  bool WaitFor(const std::string &text);
  // True once `text` has been drawn after the first `after` (a sequence the door sends once).
  bool WaitFor(const std::string &text, const std::string &after);
  // The terminal's modes are those it had when it was made (the door has put them back).
  bool TermiosAsFound() const;

private:
  void ReadAll();

  int master_ = -1, slave_ = -1;
  int stopRead_ = -1, stopWrite_ = -1; // the destructor wakes the reader through this pipe
  termios found_{};
  std::mutex mutex_;
  std::condition_variable drawn_;
  std::string output_;
  std::thread reader_;
};

} // namespace testsupport
