// A scripted caller for end-to-end tests: the real door binary runs with its standard input and
// output on a pseudo-terminal, as a Linux BBS runs a standard-I/O door, and the test types on
// the other side and reads everything the door sends.
#pragma once
#include "support/temp_dir.h"

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

namespace testsupport {

struct CallerOptions {
  std::string binary;                 // the door program (HATCHWAY_BINARY by default)
  std::string workDir;                // its working directory: the door directory
  std::vector<std::string> arguments; // the command line after the program name
  // Environment changes for the door: name and value; an empty value removes the variable.
  std::vector<std::pair<std::string, std::string>> environment;
  // The line starts in the terminal's own cooked mode instead of raw, so that a test sees the
  // door change it and put it back.
  bool cookedLine = false;
};

// The door's command line and environment, as execve takes them (the pointers point into the
// texts, so the whole is kept until the exec).
struct DoorExec {
  std::vector<std::string> args, env;
  std::vector<char *> argv, envp;
};
// The door's control socket goes into runDir unless the options name a run directory.
void PrepareDoorExec(const CallerOptions &options, const std::string &runDir, DoorExec &exec);

class PtyCaller {
public:
  // Starts the door on a fresh pseudo-terminal of 80 x 25, in raw mode from the first byte so
  // that nothing typed before the door takes the line is echoed back or held as a line.
  explicit PtyCaller(const CallerOptions &options);
  ~PtyCaller(); // a door still running is killed and reaped
  PtyCaller(const PtyCaller &) = delete;
  PtyCaller &operator=(const PtyCaller &) = delete;

  void Send(std::string_view bytes);
  // Reads until `text` has arrived at or after `from` (a position in Output()); true when it
  // did, false when the door ended or the patience ran out first. The patience only keeps a
  // broken door from hanging the test; it is not a measure of speed.
  bool WaitFor(std::string_view text, size_t from = 0);
  // The position just after the first `text` at or after `from`, waiting for it as WaitFor does;
  // std::string::npos when it never came.
  size_t After(std::string_view text, size_t from = 0);
  // Everything the door has sent so far.
  const std::string &Output() const { return output_; }

  // The caller hangs up: the terminal side is closed, the door sees its carrier go.
  void HangUp();
  // Reads the rest and waits for the door to end; its exit code, or -1 when it was killed by a
  // signal or did not end within the patience.
  int WaitForExit();
  pid_t Pid() const { return pid_; }
  // The terminal modes of the door's line as they are now; false when they cannot be read.
  bool LineModes(struct termios &modes) const;

protected:
  // A caller on a descriptor of its own (a socket) to a door already started as `pid`.
  PtyCaller(int callerFd, pid_t pid) : master_(callerFd), pid_(pid) {}
  // Reads what is there, waiting up to the deadline for something; false at end of output.
  bool ReadSome(std::chrono::steady_clock::time_point deadline);
  // Waits (bounded) for the door to end; its exit code, or -1 as WaitForExit says.
  int AwaitEnd(std::chrono::steady_clock::time_point deadline);
  static std::chrono::steady_clock::time_point Deadline();

private:
  TempDir runDir_; // the door's control socket, unless the test names a run directory
  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
  std::string output_;
};

} // namespace testsupport
