/*
 * Resets, reads back and checks the shared platform video memory, cell by cell. FillStatusRows
 * writes a pattern that depends on position to rows 24 and 25, and StatusRowsUntouched works the
 * same pattern out again to compare, so the fill must come first and nothing is stored between the
 * two.
 */
#include "support/screen.h"

#include "platform/console_device.h"
#include "platform/video_memory.h"

namespace testsupport {

namespace {
constexpr uint8_t kStatusAttr = 0x70;
// Neighbouring cells get different letters, so shifted text shows: row 24, column 1 gives 25 % 26
// and 'Z', column 2 gives 'A'.
uint8_t StatusChar(int row, int column) { return static_cast<uint8_t>('A' + (row + column) % 26); }
} // namespace

void ResetScreen() {
  platform::Video().Reset();
  platform::Video().SetWindow(1, 23);
  platform::Console().Reset();
}

std::string ScreenText(int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i)
    text += static_cast<char>(platform::Video().CellAt(row, column + i).ch);
  return text;
}

bool SpanHasAttribute(int row, int column, int length, uint8_t attr) {
  for (int i = 0; i < length; ++i)
    if (platform::Video().CellAt(row, column + i).attr != attr)
      return false;
  return true;
}

void FillStatusRows() {
  for (int row = 24; row <= 25; ++row)
    for (int column = 1; column <= platform::VideoMemory::kColumns; ++column)
      platform::Video().WriteCell(row, column, StatusChar(row, column), kStatusAttr);
}

bool StatusRowsUntouched() {
  for (int row = 24; row <= 25; ++row)
    for (int column = 1; column <= platform::VideoMemory::kColumns; ++column) {
      platform::Cell cell = platform::Video().CellAt(row, column);
      if (cell.ch != StatusChar(row, column) || cell.attr != kStatusAttr)
        return false;
    }
  return true;
}

} // namespace testsupport
