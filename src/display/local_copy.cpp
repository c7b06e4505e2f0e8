#include "display/local_copy.h"

#include "display/display.h"
#include "platform/console_device.h"
#include "platform/video_memory.h"
#include "state/state.h"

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

void LocalColour(int16_t foreground, int16_t background) {
  int16_t attribute = 0;
  PackAttribute(foreground, background, attribute);
  platform::Console().SetAttribute(static_cast<uint8_t>(attribute));
}

void LocalCallerWrite(const std::string &bytes) {
  platform::Console().SetAttribute(callerRendition);
  LocalWrite(bytes);
  callerRendition = platform::Console().Attribute();
}
