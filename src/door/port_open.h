// Opening the caller's line, as start-up does it and as the port reset of the time supervision
// repeats it.
#pragma once
#include <cstdint>
#include <string>

struct CommandTailItems;

// Which line a call runs on, decided from the drop file and the command tail alone: nothing is
// opened or changed, so that a check of the set-up can ask too.
enum class LineKind {
  Local,        // no line: the sysop's own screen and keyboard
  Direct,       // the serial device of portNumber
  StandardIo,   // the BBS's standard input and output (/FD)
  Telnet,       // the BBS's telnet socket, named by DOOR32.SYS
  NamedDevice,  // the terminal DOOR32.SYS names, driven directly through a new open
};

struct LineChoice {
  LineKind kind = LineKind::Local;
  int fd = -1;        // Telnet and NamedDevice: the BBS's descriptor
  std::string device; // NamedDevice: the terminal's path
  std::string cause;  // not empty: the drop file names a line that cannot be had (error 68)
  // A look-only start (--check): the descriptor is not open in this process, so the line is the
  // one the comm type names, taken as the BBS would hand it.
  bool notOpenHere = false;
};

LineChoice ChooseLine(const CommandTailItems &tail);
// Start-up's side of the choice: a local call says so in its rate, a line the drop file names
// becomes the kit's line, and one that cannot be had is the fatal error 68 with its cause.
void UseLineChoice(const LineChoice &choice);

// Opens port portNumber with the line settings the BBS left (speed 0) and flow mode 3 (RTS/CTS
// and XON/XOFF): on the BBS's standard input/output when fossilMode is 1, its answer kept in
// fossilStatus, else the serial device directly with irqNumber. When the standard-I/O line does
// not answer, the "Fossil driver not initialized!" screen ends the call with "Y".
void OpenCallerPort();

// The answer of a usable standard-I/O line.
inline constexpr int32_t kFossilSignature = 0x1954;
