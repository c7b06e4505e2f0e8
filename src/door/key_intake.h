// The remote intake step and the input gate, shared by the key poll and the line input.
#pragma once
#include <cstdint>
#include <string>

// The caller's key of one pass: the received byte as a one-character string (NUL when nothing
// came), "" for an asterisk dropped on the standard-I/O line; and its key code.
struct RemoteKey {
  std::string key; // stays as it was in local mode (empty at first)
  int16_t code = 0;
};

// Carrier test and one received byte; nothing at all in local mode.
void RemoteIntakeStep(RemoteKey &remote);

// Keys are taken unless the door was never started and the call has ended.
bool InputGateClosed();

// True when the key string is empty or the NUL of "nothing received".
bool NoKey(const std::string &key);

// The event point of an input pass: the line's events (a lost carrier, SIGHUP, SIGTERM). A
// signal that no bound handler took (a LOCAL run has no line) is taken like a lost carrier here,
// else the wait, which never sleeps over a pending signal, would spin.
void TakeInputEvents();
