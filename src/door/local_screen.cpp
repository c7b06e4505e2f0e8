#include "door/local_screen.h"

#include "display/display.h"
#include "platform/keyboard.h"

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
