// DoorInput: the framework's one waiting input. Each pass runs every step in order; a pass that
// found neither a byte nor a key sleeps until something can next fall due.
#include "door/hatchway.h"
#include "door/input_wait.h"
#include "door/line_input_call.h"
#include "door/supervision.h"
#include "door/sysop_key_table.h"

#include "display/display.h"
#include "display/local_copy.h"
#include "display/serial.h"
#include "display/status_line.h"
#include "platform/keyboard.h"
#include "state/state.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct CallerArrow {
  int16_t keyCode; // the arrow's local key code: the scan code in the high byte
  const char *word;
};
// A received byte's code is the arrow's bare scan code, so "H", "P", "K" and "M" act as the
// arrows; the caller's cursor-key sequences come as the local cursor keys' code.
constexpr CallerArrow kCallerArrows[] = {
    {keycode::kUp, "UP"},
    {keycode::kDown, "DOWN"},
    {keycode::kLeft, "LEFT"},
    {keycode::kRight, "RIGHT"},
};

void Enter(LineInputCall &call, const std::string &prompt, int16_t promptFore,
           int16_t promptBack, int16_t promptRow, int16_t promptColumn) {
  ShowLocalCursor();
  inputText.clear();
  lastKeyTime = SecondsOfDay();
  call.startTime = SecondsOfDay();
  call.wraps.Clear();
  call.entryColumn = cursorColumn;
  DoorPrint(prompt, promptFore, promptBack, 0, 0, promptRow, promptColumn, 0, 0, 0, 1);
}

bool RefreshDue(const LineInputCall &call, int32_t now) {
  return now % 30 == 0 && now != call.lastRefreshSecond;
}

// Keeps the second of the last refresh rather than a flag cleared in the seconds between, so a
// loop that sleeps through those seconds still refreshes at every :00 and :30.
void StatusRefreshStep(LineInputCall &call) {
  int32_t now = SecondsOfDay();
  if (!RefreshDue(call, now))
    return;
  DrawStatusLine();
  call.lastRefreshSecond = now;
}

bool CallerArrowStep(const LineInputCall &call) {
  if (arrowKeyMode != 1)
    return false;
  for (const CallerArrow &arrow : kCallerArrows) {
    if (call.remote.code == arrow.keyCode || call.remote.code == arrow.keyCode >> 8) {
      inputText = arrow.word;
      return true;
    }
  }
  return false;
}

PassEnd LocalKeyDispatchStep(LineInputCall &call) {
  if (call.local.empty())
    return PassEnd::Next;
  lastKeyTime = SecondsOfDay();
  KeyCode(call.local);
  switch (DispatchSysopKey(lastKeyCode)) {
  case KeyOutcome::FinishNormal:
    return PassEnd::Finish;
  case KeyOutcome::ReturnAtOnce:
    return PassEnd::Return;
  case KeyOutcome::GoOn:
    break;
  }
  return PassEnd::Next;
}

int32_t SecondsUntilLimitPassed(const LineInputCall &call, int32_t now) {
  if (call.timeLimit == 0)
    return kSecondsPerDay;
  // Widened first: the size of the most negative limit has no 32-bit form.
  int64_t until = std::abs(int64_t{call.timeLimit}) + 1 - SecondsBetween(call.startTime, now);
  return static_cast<int32_t>(std::clamp<int64_t>(until, 0, kSecondsPerDay));
}

bool OverallLimitStep(const LineInputCall &call) {
  if (call.timeLimit == 0 || SecondsUntilLimitPassed(call, SecondsOfDay()) > 0)
    return false;
  inputText = "-1";
  return true;
}

PassEnd RunPass(LineInputCall &call) {
  TakeInputEvents();
  DoorTimeCheck(lastKeyTime);
  StatusRefreshStep(call);
  RemoteIntakeStep(call.remote);
  if (InputGateClosed()) {
    inputText.clear();
    return PassEnd::Return;
  }
  // A key sequence is the caller at the keyboard, as a typed key is.
  if (call.remote.sequence)
    lastKeyTime = SecondsOfDay();
  call.local = platform::Keyboard().ReadKey();
  if (CallerArrowStep(call))
    return PassEnd::Finish;
  if (EditStep(call) == PassEnd::Finish)
    return PassEnd::Finish;
  PassEnd end = LocalKeyDispatchStep(call);
  if (end != PassEnd::Next)
    return end;
  return OverallLimitStep(call) ? PassEnd::Return : PassEnd::Next;
}

// Nothing came in this pass: sleep until a byte, a key, or the next moment at which a step of
// the pass can act (a status refresh, the supervision's thresholds, the input's own limit).
void WaitAfterEmptyPass(const LineInputCall &call) {
  if (!NoKey(call.remote.key) || !call.local.empty())
    return;
  int32_t now = SecondsOfDay();
  int32_t seconds = RefreshDue(call, now) ? 0 : SecondsToNextStatusRefresh(now);
  seconds = std::min(seconds, SecondsUntilTimeCheckDue(lastKeyTime, now));
  seconds = std::min(seconds, SecondsUntilLimitPassed(call, now));
  WaitForInputOrSeconds(seconds);
}

void FinishNormally(const LineInputCall &call) {
  if (noNewLineOnce == 1)
    noNewLineOnce = 0;
  else
    DoorNewLine(1);
  if (!call.wraps.Empty())
    inputText = call.wraps.Joined() + inputText;
}

} // namespace

void DoorInput(int16_t maxLength, int32_t timeLimit, int16_t echoFore, int16_t echoBack,
               int16_t stopAtMax, const std::string &prompt, int16_t promptFore,
               int16_t promptBack, int16_t promptRow, int16_t promptColumn, int16_t echo) {
  LineInputCall call;
  call.maxLength = maxLength;
  call.timeLimit = timeLimit;
  call.echoFore = echoFore;
  call.echoBack = echoBack;
  call.stopAtMax = stopAtMax;
  call.echo = echo;
  Enter(call, prompt, promptFore, promptBack, promptRow, promptColumn);
  // What was gathered for one write, this input's prompt with it, goes out before the passes
  // that wait for the caller's answer; what they send (echo, sysop keys) goes out at once.
  const SerialBatchPause sendsOneByOne;
  for (;;) {
    PassEnd end = RunPass(call);
    if (end == PassEnd::Finish)
      FinishNormally(call);
    if (end != PassEnd::Next)
      return;
    WaitAfterEmptyPass(call);
  }
}
