// The state of one DoorInput call and the editing steps of its pass. Each call has its own, so
// that a chat can run an input inside an input.
#pragma once
#include "door/key_intake.h"
#include "door/wrap_store.h"

#include <cstdint>
#include <string>

struct LineInputCall {
  // Arguments kept for the passes.
  int16_t maxLength = 0;
  int32_t timeLimit = 0;
  int16_t echoFore = 0, echoBack = 0, stopAtMax = 0, echo = 0;
  // Per-call state.
  int32_t startTime = 0;
  int16_t entryColumn = 1;
  WrapStore wraps;
  int32_t lastRefreshSecond = -1; // second of the day of the last status refresh
  RemoteKey remote;               // v: the caller's key of this pass
  std::string local;              // u: the local key of this pass
};

enum class PassEnd : int16_t { Next, Finish, Return };

// The editing of a pass: Backspace, Enter, a printable key. Next means "go on to the local key
// dispatch"; Finish is the normal finish.
PassEnd EditStep(LineInputCall &call);

// One-character key tests.
inline bool IsKey(const std::string &key, char c) { return key.size() == 1 && key[0] == c; }
