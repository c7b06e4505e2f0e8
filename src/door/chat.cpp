// The sysop's full-screen chat: both keyboards type into one line, Escape from the sysop ends it,
// and the minutes it took are given back to the caller.
#include "display/display.h"
#include "display/local_copy.h"
#include "display/status_line.h"
#include "display/sysop_screen.h"
#include "door/hatchway.h"
#include "door/key_intake.h"
#include "dropfile/clock_text.h"
#include "dropfile/drop_info.h"
#include "dropfile/drop_rules.h"
#include "platform/text.h"
#include "state/state.h"

#include <utility>

namespace {

constexpr int16_t kMinutesPerDay = 1440;

struct ClockReading {
  std::string hhmm;  // the first five characters of the time of day
  int16_t minute;    // hours x 60 + minutes
};

// One reading of the clock for both, so that the minute counted is the minute shown.
ClockReading ReadClock() {
  std::string hhmm = LeftText(CurrentTimeText(), 5);
  const int16_t minute = LogonMinuteOf(hhmm);
  return {std::move(hhmm), minute};
}

// Each line is an input of its own, so the time checks, the carrier and the other hot keys stay
// watched; the typed text is not kept.
void ChatLines() {
  const std::string escape(1, '\x1B');
  for (;;) {
    LocalCursorToDoorCursor();
    // A closed input gate returns every input at once: stop rather than go round for ever.
    if (inputText == escape || InputGateClosed())
      return;
    DoorInput(0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  }
}

} // namespace

int16_t ChatMinutes(int16_t startMinute, int16_t endMinute) {
  int minutes = endMinute - startMinute;
  if (minutes < 0)
    minutes += kMinutesPerDay; // the chat passed midnight
  return static_cast<int16_t>(minutes);
}

void SysopChat() {
  const int16_t rememberedDisplay = DropInfo.localDisplay;
  DropInfo.localDisplay = -1;
  InterruptedInput saved = SaveInterruptedInput();
  DoorCls(0);
  const ClockReading start = ReadClock();
  DoorPrint("Sysop CHAT active at " + start.hhmm, 15, 0, 0, 0, cursorRow, cursorColumn, 1, 0, 0, 0);
  chatActive = 1;
  cursorRow = 3;
  cursorColumn = 1;
  ChatLines();
  inputText.clear();
  DoorNewLine(2);
  const ClockReading end = ReadClock();
  DoorPrint("Sysop CHAT ended at " + end.hhmm, 15, 0, 0, 0, cursorRow, cursorColumn, 1, 0, 0, 0);
  DropInfo.timeAdjust =
      static_cast<int16_t>(DropInfo.timeAdjust - ChatMinutes(start.minute, end.minute));
  DrawStatusLine();
  chatActive = 0;
  DropInfo.localDisplay = rememberedDisplay;
  // With the local display off again the sysop's screen is left blank, as the switch leaves it.
  if (rememberedDisplay == 0)
    BlankWholeLocalScreen();
  ResumeInterruptedInput(saved);
}
