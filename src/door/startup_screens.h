// The screens with which start-up gives up. Each ends the program, except while start-up is only
// looked at (startupLookOnly): then each throws what it would have shown.
#pragma once
#include <string>
#include <vector>

// Start-up would have ended here (with exit code 0, nothing logged): the lines its screen shows.
struct StartupRefusal {
  std::vector<std::string> screen;
};

// DOS older than 3: the message, then the end of call with "N".
[[noreturn]] void ShowDosVersionFailure();
// No configuration path in the command tail: the big "ERROR!" and exit code 0.
[[noreturn]] void ShowMissingConfigPath();
// A drop-file path that names no known drop file: the list of names and exit code 0.
[[noreturn]] void ShowConfigurationError();
// A reader stopped the call with a message: the stop screen and exit code 0, nothing logged or
// written back.
[[noreturn]] void ShowDropFileStop(const std::string &message);
