// The one fatal-error trap: everything the program does runs inside it.
#pragma once
#include <functional>

// Runs the program and returns the process exit code. A DoorError that reaches the trap is
// stored in trappedError / trappedLocation and handed to DoorErrorHandler; so are the standard
// library's failures: out of memory 7, a subscript or position out of range 9, a string too long
// 14, an arithmetic overflow 6, any other 5, each at location 0. The end of the process
// (ProcessEnd, from DoorExit, the handler or a program that returns) gives the code.
int RunDoorProgram(void (*program)());

// The trap alone: a routine that returns simply returns; a trapped error or the end of the
// process leaves as ProcessEnd. Tests run parts of a door through it.
void RunInsideErrorTrap(const std::function<void()> &program);
