// The one fatal-error trap: everything the program does runs inside it.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

// A DoorError that reaches the trap is stored in trappedError / trappedLocation and handed to
// DoorErrorHandler; so are the standard library's failures: out of memory 7, a subscript or
// position out of range 9, a string too long 14, an arithmetic overflow 6, any other 5, each at
// location 0. A routine that returns simply returns; a trapped error or the end of the process
// leaves as ProcessEnd. RunDoorProgram runs a door's body through it; tests run parts of a door.
void RunInsideErrorTrap(const std::function<void()> &program);

// A fatal error as the trap reports it: the error number, the location and what the failing
// operation said.
struct TrappedFault {
  int16_t number;
  int16_t location;
  std::string cause;
  std::string file; // "" when the failure was on no file
};
// The fault the trap makes of an escaped exception: a DoorError as it is, the standard library's
// failures by the numbers above. Nothing for anything else (the end of the process, a stop).
std::optional<TrappedFault> FaultOf(const std::exception_ptr &escaped);
