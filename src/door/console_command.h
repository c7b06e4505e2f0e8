// `--console`: the sysop's view of the running calls, and the attach to one of them.
#pragma once
#include <string>
#include <vector>

// No words: lists the calls of the run directory. "N" or "N:PID": attaches to the call on node N
// (the one of process PID). Gives the exit code: 0, 1 when there is nothing to attach to (or
// several calls to choose from, which it lists), 2 for words it does not understand.
int RunConsoleCommand(const std::vector<std::string> &args);
