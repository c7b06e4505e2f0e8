/*
 * Draws status fields as cells straight into video memory, with the colour pair packed into one
 * byte. A layout calls BeginStatusRows, puts its fields and ends with EndStatusRows, which gives
 * the window and cursor back to normal output. Fields can be chained, since each put returns the
 * next free column.
 */
#include "display/status_cells.h"

#include "display/local_copy.h"
#include "display/display.h"
#include "dropfile/drop_info.h"
#include "platform/video_memory.h"
#include "state/state.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint8_t Pack(int16_t foreground, int16_t background) {
  int16_t attribute = 0;
  PackAttribute(foreground, background, attribute);
  return static_cast<uint8_t>(attribute);
}

std::string WithThousands(std::string digits) {
  // Works from the right, so a comma never shifts a place still to come: 1234567 takes one at 4,
  // then at 1.
  for (size_t at = digits.size(); at > 3; at -= 3)
    digits.insert(at - 3, 1, ',');
  return digits;
}

uint8_t NodeAttribute() { return Pack(14, 4); } // yellow on red

} // namespace

uint8_t StatusAttribute() { return Pack(0, 7); }
uint8_t SysopFlagAttribute() { return Pack(16, 7); }

void BeginStatusRows() {
  platform::VideoMemory &video = platform::Video();
  video.SetCursorVisible(false);
  video.SetWindow(1, platform::VideoMemory::kRows);
  video.ClearRows(kStatusTop, kStatusBottom, StatusAttribute());
}

void EndStatusRows() {
  UseTextWindow();
  LocalColour(15, 0);
  ShowLocalCursorAtDoorCursor();
}

int PutStatusText(int row, int column, const std::string &text, uint8_t attr) {
  platform::Video().WriteCells(row, column, reinterpret_cast<const uint8_t *>(text.data()),
                               text.size(), attr);
  return column + static_cast<int>(text.size());
}

int PutNodeField() {
  std::string field = std::to_string(DropInfo.nodeNumber);
  if (DropInfo.nodeNumber < 10)
    field += ' ';
  return PutStatusText(kStatusTop, 1, field, NodeAttribute());
}

std::string FormatUsing(int32_t value, const std::string &pattern) {
  // Widened first, since the lowest int32_t has no positive counterpart.
  std::string digits = std::to_string(std::abs(static_cast<int64_t>(value)));
  if (pattern.find(',') != std::string::npos)
    digits = WithThousands(digits);
  if (value < 0)
    digits.insert(0, 1, '-');
  // Sign and commas count towards the width: -1234 under "#,###" needs six places, so it comes
  // back whole.
  if (digits.size() >= pattern.size())
    return digits;
  return std::string(pattern.size() - digits.size(), ' ') + digits;
}
