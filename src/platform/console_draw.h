// VideoMemory on the sysop console: each cell as its CP437 glyph in its PC colours, drawn with
// ncursesw where it changed, and the cursor where the framework writes.
#pragma once
#include "platform/video_memory.h"

#include <array>
#include <cstdint>

namespace platform {

// How one cell looks on a terminal with `colours` colours (0: none, 8, or 16 and more).
struct CellLook {
  char32_t glyph;
  short foreground; // curses colour number
  short background;
  short pair; // colour pair: pair 0 is light grey on black, the PC's plain text
  bool bold;  // a bright foreground where the terminal has only 8 colours
  bool blink;
  bool operator==(const CellLook &) const = default;
};
CellLook LookOfCell(Cell cell, int colours);

class ConsoleDrawing {
public:
  // Sets up the colour pairs of the current curses screen; everything is drawn at the next Draw.
  void Start();
  // Draws the cells that differ from what is on the terminal, then the cursor, and refreshes.
  void Draw(const VideoMemory &video);
  // The terminal's picture is unknown (after a shell, a resize): the next Draw redraws all.
  void Invalidate();
  // The terminal is smaller than 80 x 25: it shows what it needs instead of the picture.
  bool WaitingForSize() const { return valid_ && TooSmall(); }
  int Colours() const { return colours_; }

private:
  void DrawRow(const VideoMemory &video, int row);
  void PlaceCursor(const VideoMemory &video);
  bool TooSmall() const;
  void ShowSizeNotice();
  std::array<std::array<Cell, VideoMemory::kColumns>, VideoMemory::kRows> shown_{};
  bool valid_ = false;
  uint64_t drawnGeneration_ = 0;
  int colours_ = 0;
  int cursorVisibility_ = -1;
  int lines_ = 0, columns_ = 0;
};

} // namespace platform
