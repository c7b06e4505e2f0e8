/*
 * Text for the sysop's screen is written after the text window is restored, except through
 * LocalMirror, which keeps whatever window is open. The caller's colour is held in callerRendition
 * between calls, apart from the console's current attribute. The door's cursor and the local one
 * are separate positions, copied one way or the other on request.
 */
#include "display/local_copy.h"

#include "display/display.h"
#include "platform/console_device.h"
#include "platform/video_memory.h"
#include "state/state.h"

namespace {
constexpr uint8_t kClearAttribute = 7;
} // namespace

void UseTextWindow() {
  platform::VideoMemory &video = platform::Video();
  if (video.WindowTop() != kTextTop || video.WindowBottom() != kTextBottom)
    video.SetWindow(kTextTop, kTextBottom);
}

void LocalCursorAt(int16_t row, int16_t column) {
  UseTextWindow();
  platform::Video().SetCursor(row, column);
}

void LocalWrite(const std::string &bytes) {
  UseTextWindow();
  platform::Console().Write(bytes);
}

void LocalMirror(std::string_view bytes) { platform::Console().Write(bytes); }

void LocalNoteAt(int16_t row, int16_t column, const std::string &text) {
  const platform::VideoMemory &video = platform::Video();
  // Read before LocalCursorAt moves it; only the position is put back, not the console's colour.
  const int localRow = video.CursorRow(), localColumn = video.CursorColumn();
  LocalCursorAt(row, column);
  LocalWrite(text);
  platform::Video().SetCursor(localRow, localColumn);
}

void LocalClearTextArea(uint8_t attribute) {
  platform::Video().ClearRows(kTextTop, kTextBottom, attribute);
  LocalCursorAt(1, 1);
}

void LocalClearScreen() { LocalClearTextArea(kClearAttribute); }

void LocalColour(int16_t foreground, int16_t background) {
  int16_t attribute = 0;
  // 20 on 1 packs to 128 + 16 + 4 = 148, blinking red on blue.
  PackAttribute(foreground, background, attribute);
  platform::Console().SetAttribute(static_cast<uint8_t>(attribute));
}

void LocalCallerWrite(const std::string &bytes) {
  platform::Console().SetAttribute(callerRendition);
  LocalWrite(bytes);
  // Colour codes in the bytes may have changed the attribute, so the next call goes on from there.
  callerRendition = platform::Console().Attribute();
}

void LocalCursorToDoorCursor() { platform::Video().SetCursor(cursorRow, cursorColumn); }

void DoorCursorToLocalCursor() {
  cursorRow = static_cast<int16_t>(platform::Video().CursorRow());
  cursorColumn = static_cast<int16_t>(platform::Video().CursorColumn());
}

void ShowLocalCursor() { platform::Video().SetCursorVisible(true); }

void ShowLocalCursorAtDoorCursor() {
  LocalCursorToDoorCursor();
  ShowLocalCursor();
}
