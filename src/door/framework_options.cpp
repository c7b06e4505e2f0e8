/*
 * Builds the rows for --help, --check and --console, each with its argument form, help text and
 * handler.
 */
#include "door/framework_options.h"

#include "door/call_check.h"
#include "door/console_command.h"

// The lambda copies `listOptions`, so the row may outlive the caller's argument.
std::vector<DoorOption> FrameworkOptions(const std::function<int()> &listOptions) {
  return {
      {"--help", "", "list the options and end",
       [listOptions](const std::vector<std::string> &) { return listOptions(); }},
      {"--check", "CONFIG [/FD]",
       "what start-up understands of a call with this command tail; changes nothing",
       RunCheckCommand},
      {"--console", "[NODE[:PID]]", "list the running calls, or attach a sysop console to one",
       RunConsoleCommand},
  };
}
