// The remote intake step and the input gate, shared by the key poll and the line input.
#pragma once
#include <cstdint>
#include <string>

// The caller's key of one pass: the received byte as a one-character string (NUL when nothing
// came), "" for an asterisk dropped on the standard-I/O line; and its key code.
// A byte of an escape sequence gives "" (no key); a whole sequence gives "" too, except a cursor
// key in arrow-key mode, which gives the key string a local cursor key has (NUL + scan code).
struct RemoteKey {
  std::string key; // stays as it was in local mode (empty at first)
  int16_t code = 0;
  bool sequence = false; // the caller's terminal sent a whole key sequence in this pass
};

// Carrier test and one received byte; nothing at all in local mode. The caller's escape
// sequences are taken whole here, across passes and calls.
void RemoteIntakeStep(RemoteKey &remote);

// Forgets a sequence half received (a purge, detection's probe, a test's start).
void ResetKeyIntake();
// The start of a sequence that another reader took off the line (the character-set probe, giving
// up inside a report): the intake takes the rest of it whole, as if it had read the start.
void ResumeKeySequence(const std::string &begun);

// Keys are taken unless the door was never started and the call has ended.
bool InputGateClosed();

// True when the key string is empty or the NUL of "nothing received".
bool NoKey(const std::string &key);

// The event point of an input pass: the line's events (a lost carrier, SIGHUP, SIGTERM). A
// signal that no bound handler took (a LOCAL run has no line) is taken like a lost carrier here,
// else the wait, which never sleeps over a pending signal, would spin.
void TakeInputEvents();
