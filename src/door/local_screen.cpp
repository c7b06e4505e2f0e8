#include "door/local_screen.h"

#include "display/machine.h"
#include "platform/console_device.h"
#include "platform/keyboard.h"
#include "platform/video_memory.h"

namespace {
constexpr uint8_t kClearAttribute = 7;
} // namespace

void LocalClearScreen() {
  platform::Video().ClearRows(kTextTop, kTextBottom, kClearAttribute);
  platform::Video().SetCursor(1, 1);
}

void LocalAt(int16_t row, int16_t column) { platform::Video().SetCursor(row, column); }

void LocalText(const std::string &text) { platform::Console().Write(text); }

// A literal line end: these messages may come before start-up has set lineEnd.
void LocalLine(const std::string &text) { LocalText(text + "\r\n"); }

void ShowStopMessage(const std::string &message) {
  LocalClearScreen();
  platform::LocalBeep();
  LocalColour(12, 0);
  LocalAt(19, 20);
  LocalText(message);
  DelaySecondsOrKey(4);
}
