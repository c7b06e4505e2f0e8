// The local screen saved before the sysop's shell or chat, and its text area put back after:
// 2000 character/attribute words.
#include "display/display.h"
#include "display/local_copy.h"
#include "platform/video_memory.h"

void SaveLocalScreen(int16_t *buffer, int16_t page, int16_t noWait) {
  CopyTextScreen(buffer, page, noWait);
}

void PutLocalTextAreaBack(const int16_t *words) {
  platform::VideoMemory &video = platform::Video();
  for (int row = kTextTop; row <= kTextBottom; ++row)
    for (int column = 1; column <= platform::VideoMemory::kColumns; ++column) {
      const auto word =
          static_cast<uint16_t>(words[(row - 1) * platform::VideoMemory::kColumns + column - 1]);
      video.WriteCell(row, column, static_cast<uint8_t>(word & 0xFF),
                      static_cast<uint8_t>(word >> 8));
    }
}
