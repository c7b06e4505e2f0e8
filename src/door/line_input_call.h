// The state of one DoorInput call and the editing steps of its pass. Each call has its own, so
// that a chat can run an input inside an input.
#pragma once
#include "door/key_intake.h"

#include <array>
#include <cstdint>
#include <string>

// The finished screen lines of a wrapped input, each with the blank at which it was cut.
class WrapStore {
public:
  static constexpr int kSlots = 20;
  void Clear();
  bool Empty() const { return count_ == 0; }
  int Count() const { return count_; }
  int32_t TotalLength() const { return total_; }
  // A part past the 20th: an input with a length limit keeps all of its text (the limit bounds
  // it) by adding the line to the last part; one without a limit (the chat) lets the oldest part
  // go, so that the store never grows without end.
  void Add(const std::string &part, bool keepAllText);
  // Takes the last part out and recounts the total from the parts that remain.
  std::string TakeLast();
  std::string Joined() const;

private:
  std::array<std::string, kSlots> parts_{};
  int count_ = 0;
  int32_t total_ = 0;
  void Recount();
};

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

// Steps 7 to 9 of a pass: Backspace, Enter, a printable key. Next means "go on to the local key
// dispatch"; Finish is the normal finish.
PassEnd EditStep(LineInputCall &call);

// One-character key tests.
inline bool IsKey(const std::string &key, char c) { return key.size() == 1 && key[0] == c; }
