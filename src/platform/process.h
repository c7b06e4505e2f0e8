// How the process ends, fatal errors, the command tail and the exit code.
#pragma once
#include "hatchway/fatal_error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Thrown by EndProcess; only main() and the test harness catch it.
struct ProcessEnd {
  int code;
};

// Ends the program. The exit code is the one stored by SetStoredExitCode when there is one
// (however the program ends afterwards, the BBS sees the stored code), else `code`.
[[noreturn]] void EndProcess(int code);

// The stored exit code (the low byte), as the framework's SetExitCode keeps it.
void SetStoredExitCode(int code);
bool HasStoredExitCode();
int StoredExitCode();

// Hooks run by EndProcess before it throws (the sysop console puts the terminal back, the line
// puts back its termios). Run in reverse order of registration; each at most once per end.
using EndHook = void (*)();
void AddEndHook(EndHook hook);

// A line for the sysop on standard error, written by EndProcess after the hooks, so that it lands
// on a terminal the sysop console has already put back instead of under its screen.
void SayOnStderrAtEnd(std::string text);

// The command tail: the program's arguments joined by single blanks, as DOS handed it over.
void SetCommandLine(int argc, char **argv);
void SetCommandTail(std::string tail); // tests
const std::string &CommandTail();

// Environment variables as DOS had them; an unset variable reads as "".
std::string GetEnv(const std::string &name);
bool HasEnv(const std::string &name);

// For tests: forget the stored exit code, the hooks and the lines not yet written.
void ResetProcessState();

} // namespace platform
