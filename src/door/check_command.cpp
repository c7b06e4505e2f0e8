// askwell --check CONFIG [options]: the check of a call's set-up, from the command line.
#include "door/call_check.h"

#include <iostream>
#include <unistd.h>

int RunCheckCommand(const std::vector<std::string> &args) {
  std::string tail;
  for (const std::string &word : args) {
    if (word.rfind("--", 0) == 0) {
      std::cerr << "--check: " << word
                << " is no part of a door's command line\n"
                   "usage: --check CONFIG [the rest of the door's command line, e.g. /FD]\n";
      return 2;
    }
    tail += (tail.empty() ? "" : " ") + word;
  }
  CallCheck check = LookAtCall(tail);
  WriteCheckReport(check, std::cout, isatty(STDOUT_FILENO) == 1);
  std::cout.flush();
  return CheckExitStatus(check);
}
