/*
 * Turns video memory into one string of escape sequences and UTF-8, row by row. ShownLength finds
 * where a row's trailing blanks begin; each cell before that gets its SGR sequence, written only
 * when it differs from the last one.
 */
#include "platform/console_picture.h"

#include "platform/console_draw.h"
#include "platform/cp437.h"

#include <algorithm>

namespace platform {

namespace {

// Curses colour numbers are the SGR ones: 0 to 7 normal, 8 to 15 the bright set.
std::string Sgr(const CellLook &look, int colours) {
  std::string sgr = "\x1b[0";
  if (look.bold)
    sgr += ";1";
  if (look.blink)
    sgr += ";5";
  if (colours > 0) {
    const int foreground = look.foreground;
    // Foreground 4 gives 34, 12 gives 94.
    sgr += ";" + std::to_string(foreground >= 8 ? 90 + foreground - 8 : 30 + foreground);
    sgr += ";" + std::to_string(40 + look.background);
  }
  return sgr + "m";
}

// A cell that shows nothing: a blank (00h, 20h, FFh) on black.
bool IsEmpty(Cell cell) {
  const char32_t glyph = Cp437ToUnicode(cell.ch);
  // Only the background bits count: a space with attribute 17h is kept, one with 07h is not.
  return (glyph == U' ' || glyph == U'\u00A0') && (cell.attr & 0x70) == 0;
}

int ShownLength(const VideoMemory &video, int row, int width) {
  int length = width;
  while (length > 0 && IsEmpty(video.CellAt(row, length)))
    --length;
  return length;
}

} // namespace

std::string PictureAsText(const VideoMemory &video, int colours, int width) {
  width = width <= 0 ? VideoMemory::kColumns : std::min(width, VideoMemory::kColumns);
  std::string out;
  for (int row = 1; row <= VideoMemory::kRows; ++row) {
    // Starts empty because the row before ended in a reset, so the first cell always sends its
    // colours.
    std::string shown;
    for (int column = 1, length = ShownLength(video, row, width); column <= length; ++column) {
      const CellLook look = LookOfCell(video.CellAt(row, column), colours);
      const std::string sgr = Sgr(look, colours);
      if (sgr != shown)
        out += sgr;
      shown = sgr;
      AppendUtf8(out, look.glyph);
    }
    // ConsoleTerminal::Close writes this while OPOST is still off, so LF alone would not return to
    // the first column.
    out += "\x1b[0m\r\n";
  }
  return out;
}

} // namespace platform
