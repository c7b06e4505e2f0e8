// The fatal-error handler's pieces (DoorErrorHandler itself is published in hatchway/display.h).
#pragma once
#include "hatchway/display.h"

#include <cstdint>
#include <string>

// The big "ERROR!" in blinking bright white on red at row 8, column 20 and the message at row 20,
// column 20 in the local console's colour; the screen is cleared and the beep given by the
// caller, in its own order. Start-up and the end of call show their failures with it too.
void ShowBigErrorMessage(const std::string &message);

// The message of the error table for a number; "Undefined error" for any other.
const char *ErrorMessage(int16_t number);

// The HATCHWAY.ERR line (CR LF included) for an error, with `middle` as its third piece
// (" in Line" from the handler, " AT LINE " from the end of call).
std::string ErrorLogLine(int16_t number, int16_t location, const std::string &middle);
// The line the handler appends for an error now (its middle " in Line").
std::string HandlerLogLine(int16_t number, int16_t location);
// The error for a person: its number and meaning, the location, and what the failing operation
// said (the file and the system's reason), e.g. "error 53 (File not found) in line 30: drop file
// /BBS/DOOR.SYS cannot be read: No such file or directory".
std::string ErrorSummary(int16_t number, int16_t location, const std::string &cause);
// Appends a line to HATCHWAY.ERR in the current directory; false when it could not.
bool AppendErrorLog(const std::string &line);

// What the failing operation said (a path, the system's reason); the trap sets it before it
// calls the handler. Told to the sysop on standard error once the terminal is put back, and only
// when standard error is not the caller's line.
void SetErrorCause(std::string cause);
