// askwell --check CONFIG [options]: the check of a call's set-up, from the command line.
#include "door/call_check.h"
#include "platform/stdio_stream.h"

#include <unistd.h>

int RunCheckCommand(const std::vector<std::string> &args) {
  platform::StdioStream out(stdout), errors(stderr);
  std::string tail;
  for (const std::string &word : args) {
    if (word.rfind("--", 0) == 0) {
      errors << "--check: " << word
                << " is no part of a door's command line\n"
                   "usage: --check CONFIG [the rest of the door's command line, e.g. /FD]\n";
      return 2;
    }
    tail += (tail.empty() ? "" : " ") + word;
  }
  CallCheck check = LookAtCall(tail);
  WriteCheckReport(check, out, isatty(STDOUT_FILENO) == 1);
  out.flush();
  return CheckExitStatus(check);
}
