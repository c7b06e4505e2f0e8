// The command tail the BBS starts the door with: the configuration path and the options.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct CommandTailItems {
  std::string configPath; // the first word, upper-cased
  int16_t localRun = 0;   // 1/0: no configuration, no drop file, no port
  int16_t irqOption = 0;  // 1/0: "/" or "*" among the options
  int16_t irqNumber = 0;  // the interrupt line the options name (0: the port's usual line)
  int16_t fossil = 0;     // 1/0: "/FD", the line is the BBS's standard input/output
};

// Reads a tail as DOS handed it over. Options count only in the words after the first word, so
// that a configuration under /usr/local or in a directory whose name starts with FD is just a
// path; a first word that is exactly "LOCAL" is a local run as well.
CommandTailItems ParseCommandTail(std::string_view tail);
