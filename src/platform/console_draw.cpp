/*
 * Mirrors VideoMemory onto the curses screen by remembering the cells last drawn and rewriting
 * those that differ. Start, which needs curses already initialised, settles the colour count and
 * pairs that later drawing relies on. Draw then checks the terminal's size and the video
 * generation, and either shows a size notice or updates changed rows, places the cursor and
 * refreshes. While valid_ is false the remembered cells count for nothing and the whole picture is
 * redrawn.
 */
#include "platform/console_draw.h"

#include "platform/cp437.h"

#include <algorithm>
#include <string>

#define NCURSES_NOMACROS
#include <curses.h>

namespace platform {

namespace {

// The PC's colour order (blue 1, red 4, brown 6) in curses numbers (red 1, blue 4, yellow 3).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Light grey (7) comes out as pair 0, which curses draws without any colour sequence.
short PairOf(int foreground, int background) {
  // Grey on blue gives (7^7)*8+1 = 1. The highest results are 63 for foregrounds 0-7 and 127 for
  // 0-15, hence the 64 and 128 pairs ColoursOfTerminal asks for.
  return static_cast<short>((foreground ^ 7) * 8 + background);
}

int ColoursOfTerminal() {
  if (!has_colors() || start_color() == ERR)
    return 0;
  if (COLORS >= 16 && COLOR_PAIRS >= 128)
    return 16;
  return COLORS >= 8 && COLOR_PAIRS >= 64 ? 8 : 0;
}

} // namespace

CellLook LookOfCell(Cell cell, int colours) {
  const int foreground = cell.attr & 0x0F;
  const int background = (cell.attr >> 4) & 0x07;
  const bool bright = foreground >= 8;
  CellLook look{Cp437ToUnicode(cell.ch), 0, 0, 0, bright, (cell.attr & 0x80) != 0};
  if (colours == 0)
    return look;
  look.background = kCursesColour[background];
  look.foreground = kCursesColour[foreground & 7];
  // Attribute 1Eh (14 on 1) becomes colour 3+8 = 11 in pair 73 with 16 colours, but colour 3 with
  // bold in pair 9 with 8.
  if (colours >= 16 && bright) {
    look.foreground = static_cast<short>(look.foreground + 8);
    look.bold = false;
  }
  look.pair = PairOf(colours >= 16 ? foreground : foreground & 7, background);
  return look;
}

void ConsoleDrawing::Start() {
  colours_ = ColoursOfTerminal();
  if (colours_ > 0) {
    // Pair 0 is the terminal's default colours unless told: a light-background terminal would
    // otherwise show the PC's plain text dark on light.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int foreground = 0; foreground < colours_; ++foreground)
      for (int background = 0; background < 8; ++background) {
        // Taking the pairs from LookOfCell keeps their numbers in step with those DrawRow uses
        // later.
        const CellLook look =
            LookOfCell(Cell{' ', static_cast<uint8_t>(background << 4 | foreground)}, colours_);
        if (look.pair != 0)
          init_pair(look.pair, look.foreground, look.background);
      }
  }
  // -1 equals neither visibility, so the next PlaceCursor must call curs_set.
  cursorVisibility_ = -1;
  Invalidate();
}

void ConsoleDrawing::Invalidate() { valid_ = false; }

bool ConsoleDrawing::TooSmall() const {
  return lines_ < VideoMemory::kRows || columns_ < VideoMemory::kColumns;
}

// A terminal too small for the PC's screen would lose rows of it without a word (the status
// line's second row first); it is told what it needs instead, until it is that large.
void ConsoleDrawing::ShowSizeNotice() {
  const std::string lines[] = {
      "This terminal is " + std::to_string(columns_) + " x " + std::to_string(lines_) + ".",
      "The sysop console needs 80 x 25:",
      "the call shows once it is that large.",
  };
  erase();
  const int top = std::max(0, (lines_ - 3) / 2);
  for (int i = 0; i < 3 && top + i < lines_; ++i) {
    const int length = std::min(static_cast<int>(lines[i].size()), columns_);
    mvaddnstr(top + i, std::max(0, (columns_ - length) / 2), lines[i].c_str(), length);
  }
  curs_set(0);
  cursorVisibility_ = -1;
  refresh();
}

void ConsoleDrawing::Draw(const VideoMemory &video) {
  int lines = 0, columns = 0;
  getmaxyx(stdscr, lines, columns);
  if (lines != lines_ || columns != columns_) {
    lines_ = lines;
    columns_ = columns;
    valid_ = false;
  }
  // A valid notice stays put whatever the video does; only a new size or Invalidate replaces it.
  if (valid_ && (TooSmall() || video.Generation() == drawnGeneration_))
    return;
  if (TooSmall()) {
    ShowSizeNotice();
    valid_ = true;
    return;
  }
  // Makes curses repaint the whole terminal at the refresh, even where it believes the contents
  // already match.
  if (!valid_)
    clearok(curscr, TRUE);
  for (int row = 1; row <= VideoMemory::kRows; ++row)
    if (!valid_ || video.RowChangedSince(row, drawnGeneration_))
      DrawRow(video, row);
  PlaceCursor(video);
  drawnGeneration_ = video.Generation();
  // Set only after the rows are drawn, because DrawRow reads valid_ to decide whether shown_ can
  // be relied on.
  valid_ = true;
  refresh();
}

void ConsoleDrawing::DrawRow(const VideoMemory &video, int row) {
  for (int column = 1; column <= VideoMemory::kColumns; ++column) {
    const Cell cell = video.CellAt(row, column);
    Cell &shown = shown_[row - 1][column - 1];
    // A changed row may hold few changed cells; the rest are skipped here.
    if (valid_ && shown == cell)
      continue;
    shown = cell;
    const CellLook look = LookOfCell(cell, colours_);
    const wchar_t text[2] = {static_cast<wchar_t>(look.glyph), 0};
    const attr_t attrs = (look.bold ? A_BOLD : A_NORMAL) | (look.blink ? A_BLINK : A_NORMAL);
    cchar_t drawn;
    setcchar(&drawn, text, attrs, look.pair, nullptr);
    mvadd_wch(row - 1, column - 1, &drawn);
  }
}

void ConsoleDrawing::PlaceCursor(const VideoMemory &video) {
  const int visibility = video.CursorVisible() ? 1 : 0;
  if (visibility != cursorVisibility_) {
    curs_set(visibility);
    cursorVisibility_ = visibility;
  }
  // Video positions count from 1 and curses from 0; clamping keeps the move on the screen.
  const int row = std::min(video.CursorRow(), lines_);
  const int column = std::min(video.CursorColumn(), columns_);
  move(std::max(row, 1) - 1, std::max(column, 1) - 1);
}

} // namespace platform
