// --check: what start-up would understand of a call, found by start-up's own steps with nothing
// opened for the caller, nothing written, no lock, no screen and no wait, told to a person.
#pragma once
#include "door/command_tail.h"
#include "door/error_trap.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

enum class CheckOutcome {
  Starts,    // the call would start
  Fatal,     // a fatal error: the handler would show it and log it in HATCHWAY.ERR
  Refused,   // start-up would give up with a screen of its own (exit code 0, nothing logged)
  SilentEnd, // the drop file ends the call at once without a word (a blank connect rate)
};

// The line the call would reach the caller by.
struct LineView {
  std::string kind;                  // "local", "standard I/O (/FD)", "serial device"; "": not looked at
  std::vector<std::string> details;  // what was found, one line each
  bool answers = true;               // standard I/O: both descriptors usable
};

struct CallCheck {
  std::string tail; // as the door would read it
  CommandTailItems items;
  CheckOutcome outcome = CheckOutcome::Starts;
  std::optional<TrappedFault> fault;  // Fatal
  std::vector<std::string> refusal;   // Refused: the lines its screen shows
  std::optional<std::string> line1;   // configuration line 1 as written, when it was read
  std::string firstNameRead;          // firstName as the drop file left it
  int16_t readerLocalMode = 0;        // localMode as the reader left it
  bool recordComplete = false;        // the first name completed and localMode set
  int unopenedHandle = -1;            // DOOR32.SYS: its descriptor, not open in the check itself
  LineView line;
};

// Runs start-up's steps on `tail` (startupLookOnly set for their length), then looks at the line
// with stat and access tests only. Leaves the caller record filled as far as start-up got.
CallCheck LookAtCall(const std::string &tail);

// The traps sysops fall into that this call shows, each with what it does to the call.
std::vector<std::string> CheckWarnings(const CallCheck &check);

// A caller-record field as the report shows it: its name, its value, and how it came to be
// (defaulted, clamped, held at a limit, taken from another field), "" when read as it was.
struct FieldView {
  std::string name;
  std::string value;
  std::string note;
};
std::vector<FieldView> CallerRecordView(const CallCheck &check);

// The report for a person; `colour` adds the terminal's colour codes to headings and warnings.
void WriteCheckReport(const CallCheck &check, std::ostream &out, bool colour);
// The exit status of --check: 0 when the call would start, else 1.
int CheckExitStatus(const CallCheck &check);

// --check followed by the door's usual command tail: the report on standard output; exit 0 / 1,
// or 2 for a usage error.
int RunCheckCommand(const std::vector<std::string> &args);
