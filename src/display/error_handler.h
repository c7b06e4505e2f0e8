// The one way out for fatal errors: big "ERROR!" locally, a line in HATCHWAY.ERR, port released.
#pragma once
#include <cstdint>

[[noreturn]] void DoorErrorHandler(int16_t &number, int16_t &location);

// The HATCHWAY.ERR line (CR LF included) for an error, with `middle` as its third piece.
#include <string>
std::string ErrorLogLine(int16_t number, int16_t location, const std::string &middle);
// Appends a line to HATCHWAY.ERR in the current directory; false when it could not.
bool AppendErrorLog(const std::string &line);
