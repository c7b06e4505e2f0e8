// The local text screen: one 80 x 25 page of (character, attribute) cells, a cursor and a
// text window, with the services the PC BIOS gave. Rows and columns are 1-based.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace platform {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell &) const = default;
};

class VideoMemory {
public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr size_t kPageBytes = 2 * kRows * kColumns;

  VideoMemory();
  void Reset(); // blank screen in 7 on 0, cursor at 1,1 visible, window rows 1..25

  // Every position is clamped to the screen: nothing can write outside the page.
  void WriteCell(int row, int column, uint8_t ch, uint8_t attr);
  // WriteCell for each of `count` bytes from `column` on, in one attribute; the part past
  // column 80 is dropped. The cursor stays where it is.
  void WriteCells(int row, int column, const uint8_t *bytes, size_t count, uint8_t attr);
  Cell CellAt(int row, int column) const;
  // BIOS teletype: the character at the cursor in `attr`, the cursor one right; CR, LF, BS and
  // BEL act as the BIOS does; past column 80 the cursor goes to column 1 of the next row,
  // scrolling the window when it is at the window's bottom row.
  void Teletype(uint8_t ch, uint8_t attr);
  // The teletype's printing half: every byte, controls included, becomes a cell.
  void PutGlyph(uint8_t ch, uint8_t attr);
  // PutGlyph for each of `count` bytes, a row's span at a time.
  void PutGlyphs(const uint8_t *bytes, size_t count, uint8_t attr);
  // Down one row in the same column; at the window's bottom row the window scrolls instead and
  // the new bottom row is filled with blanks in `attr`.
  void LineFeed(uint8_t attr);
  // Scrolls rows top..bottom of the window up by `lines` (0 clears it), filling with `attr`.
  void ScrollWindowUp(int lines, uint8_t attr);
  void ClearWindow(uint8_t attr);
  void ClearRows(int top, int bottom, uint8_t attr);
  // Blanks columns first..last of one row in `attr`.
  void ClearSpan(int row, int first, int last, uint8_t attr);

  void SetCursor(int row, int column);
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  void SetCursorVisible(bool visible);
  bool CursorVisible() const { return cursorVisible_; }

  // The text window that teletype output and scrolling stay inside.
  void SetWindow(int top, int bottom);
  int WindowTop() const { return windowTop_; }
  int WindowBottom() const { return windowBottom_; }

  // Raw page access, as B800:0000 was: 4000 bytes, character then attribute per cell.
  std::array<uint8_t, kPageBytes> CopyPage() const;
  void RestorePage(const std::array<uint8_t, kPageBytes> &page);

  // Tests and the sysop console: a row as text (CP437 bytes), and a change counter. Every
  // change of a cell raises the counter and marks its row with it; cursor changes raise it too.
  std::string RowText(int row) const;
  uint64_t Generation() const { return generation_; }
  bool RowChangedSince(int row, uint64_t generation) const;

  static int ClampRow(int row);
  static int ClampColumn(int column);

private:
  using RowCells = std::array<Cell, kColumns>;
  // The rows are a ring: a scroll moves which stored row each screen row shows, not the cells.
  std::array<RowCells, kRows> cells_{};
  std::array<uint8_t, kRows> rowSlot_{};
  std::array<uint64_t, kRows> rowGeneration_{};
  int cursorRow_ = 1, cursorColumn_ = 1;
  bool cursorVisible_ = true;
  int windowTop_ = 1, windowBottom_ = kRows;
  uint64_t generation_ = 1;
  void SkipRowsScrolledAway(const uint8_t *&bytes, size_t &count);
  void Touch(int row);
  void TouchAll();
  RowCells &Row(int row) { return cells_[rowSlot_[ClampRow(row) - 1]]; }
  const RowCells &Row(int row) const { return cells_[rowSlot_[ClampRow(row) - 1]]; }
  Cell &At(int row, int column) { return Row(row)[ClampColumn(column) - 1]; }
};

VideoMemory &Video();

} // namespace platform
