#include "door/supervision.h"

#include "display/display.h"
#include "display/local_copy.h"
#include "display/serial.h"
#include "door/hatchway.h"
#include "door/port_open.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

#include <string>

namespace {

// The port is closed and opened again after 50 to 55 and 110 to 115 idle seconds.
struct ResetWindow {
  int32_t first, last;
};
constexpr ResetWindow kResetWindows[] = {{50, 55}, {110, 115}};

bool InResetWindow(int32_t idle) {
  for (const ResetWindow &w : kResetWindows)
    if (idle >= w.first && idle <= w.last)
      return true;
  return false;
}

// A LOCAL call has no port to reset.
bool PortResetsApply() { return DropInfo.localMode == 0 || DropInfo.baudRate != "LOCAL"; }

// "Keyboard timeout after" + minutes + "." + hundredths of a minute (not zero-padded).
std::string KeyboardTimeoutMessage() {
  int32_t wholeMinutes = keyboardTimeout / 60;
  int32_t hundredths = (keyboardTimeout % 60) * 100 / 60;
  return "Keyboard timeout after " + std::to_string(wholeMinutes) + "." +
         std::to_string(hundredths) + " minutes . . .";
}

[[noreturn]] void EndForKeyboardTimeout() {
  DoorNewLine(2);
  DoorPrint(KeyboardTimeoutMessage(), 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
  DelaySeconds(3);
  DoorExit("Y");
}

[[noreturn]] void EndForTimeExpired() {
  DoorNewLine(1);
  DoorPrint("Sorry, but your time has expired!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
  DoorExit("Y");
}

// Closing the port must not count as a lost carrier, so the event stays off until the line is
// known to be there again.
void ResetPort() {
  SerialEnableCarrierEvent(false);
  SerialClose();
  DelaySeconds(2);
  OpenCallerPort();
  if (SerialCarrierLost() != 0) {
    CarrierLost();
    return;
  }
  SerialEnableCarrierEvent(true);
  DropInfo.localMode = 0;
}

} // namespace

int32_t EffectiveKeyboardTimeout() { return keyboardTimeout < 60 ? 300 : keyboardTimeout; }

int32_t SecondsBetween(int32_t from, int32_t to) {
  int32_t difference = to - from;
  if (difference >= 0)
    return difference;
  // Far back means the day turned over; a little back means the clock was set back (the end of
  // summer time), which must not read as most of a day gone by.
  return difference < -kSecondsPerDay / 2 ? difference + kSecondsPerDay : 0;
}

int32_t SecondsUntilTimeCheckDue(int32_t lastKey, int32_t now) {
  // A status refresh later in the same pass may just have brought timeLeft below 2.
  if (DropInfo.timeLeft < 2)
    return 0;
  int32_t idle = lastKey < 1 ? 0 : SecondsBetween(lastKey, now);
  int32_t until = EffectiveKeyboardTimeout() + 1 - idle;
  if (until <= 0)
    return 0;
  if (!PortResetsApply())
    return until;
  for (const ResetWindow &w : kResetWindows) {
    if (idle >= w.first && idle <= w.last)
      return 0;
    if (idle < w.first && w.first - idle < until)
      until = w.first - idle;
  }
  return until;
}

void DoorTimeCheck(int32_t &lastKey) {
  if (lastKey < 1)
    lastKey = SecondsOfDay();
  int32_t idle = SecondsBetween(lastKey, SecondsOfDay());
  keyboardTimeout = static_cast<int16_t>(EffectiveKeyboardTimeout());
  if (idle > keyboardTimeout)
    EndForKeyboardTimeout();
  if (DropInfo.timeLeft < 2)
    EndForTimeExpired();
  LocalCursorToDoorCursor();
  if (InResetWindow(idle) && PortResetsApply())
    ResetPort();
}
