// The one entry of a door program: its command line, the framework's options and the door's own,
// then the door's body inside the fatal-error trap.
#pragma once
#include <functional>
#include <string>
#include <vector>

// A command-line option served by RunDoorProgram before the door's body runs.
struct DoorOption {
  std::string name;  // "--report"
  std::string usage; // "[--csv] [DIR]", shown by --help
  std::string help;  // one line, shown by --help
  std::function<int(const std::vector<std::string> &args)> run; // the words after the option; returns the exit code
};

// Records the command line (the command tail), then, when the first argument begins with "--",
// serves that option: the framework's own first, then `doorOptions`; an unknown one is a usage
// error on standard error, exit code 2. Otherwise runs `body` inside the fatal-error trap. Gives
// the process exit code.
int RunDoorProgram(int argc, char **argv, const std::function<void()> &body,
                   std::vector<DoorOption> doorOptions = {});
