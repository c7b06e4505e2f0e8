// The sysop's command interpreter, run interactively on the sysop console's terminal.
#pragma once
#include <string>

namespace platform {

// The program that runs: $SHELL when it names an absolute path, else /bin/sh. (A relative name
// would be looked up from the door's directory, which is not where a sysop keeps a shell.)
std::string SysopShellPath();

// Runs the shell on `terminalFd` and waits until the sysop leaves it. The child gets that
// terminal as standard input, output and error and as its controlling terminal (in the
// foreground), no other descriptor of this process (never the caller's line), default signal
// handling, and TERM set to `termType` when that is not empty. Returns the child's wait status,
// or -1 when no child could be started. The caller puts its own screen handling aside first.
int RunInteractiveShell(int terminalFd, const std::string &termType);

} // namespace platform
