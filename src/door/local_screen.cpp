#include "door/local_screen.h"

#include "display/display.h"
#include "platform/keyboard.h"
#include "platform/video_memory.h"

namespace {
constexpr uint8_t kClearAttribute = 7;
} // namespace

void LocalClearScreen() {
  platform::Video().ClearRows(kTextTop, kTextBottom, kClearAttribute);
  LocalCursorAt(1, 1);
}

// A literal line end: these messages may come before start-up has set lineEnd.
void LocalLine(const std::string &text) { LocalWrite(text + "\r\n"); }

void ShowStopMessage(const std::string &message) {
  LocalClearScreen();
  platform::LocalBeep();
  LocalColour(12, 0);
  LocalCursorAt(19, 20);
  LocalWrite(message);
  DelaySecondsOrKey(4);
}
