#include "platform/video_memory.h"

#include "platform/keyboard.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace platform {

namespace {
constexpr uint8_t kBell = 7, kBackspace = 8, kLineFeed = 10, kCarriageReturn = 13;
constexpr uint8_t kBlank = ' ';
static_assert(sizeof(Cell) == 2 && offsetof(Cell, attr) == 1 && std::is_trivially_copyable_v<Cell>,
              "cells are compared and copied as bytes, character then attribute");

// A row of blanks in one attribute, to compare a span with and copy into it. Clears come in runs
// of one attribute (a whole window, a scroll after another), so the last one made is kept.
const std::array<Cell, VideoMemory::kColumns> &BlankRow(uint8_t attr) {
  static std::array<Cell, VideoMemory::kColumns> row = [] {
    std::array<Cell, VideoMemory::kColumns> blanks;
    blanks.fill(Cell{kBlank, 7});
    return blanks;
  }();
  if (row[0].attr != attr)
    row.fill(Cell{kBlank, attr});
  return row;
}

// Puts `count` glyphs in `attr` into consecutive cells; true when any cell changed. Four cells
// at a time as one 8-byte word, each glyph spread into the low byte of its cell with the
// attribute above it, so that the bulk of every screen costs a few operations per four glyphs.
bool PlaceGlyphs(Cell *cells, const uint8_t *bytes, size_t count, uint8_t attr) {
  auto *raw = reinterpret_cast<uint8_t *>(cells);
  uint64_t changed = 0;
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t attrs = 0x0100010001000100u * attr;
    for (; i + 4 <= count; i += 4) {
      uint32_t four;
      std::memcpy(&four, bytes + i, 4);
      uint64_t word = four;
      word = (word | (word << 16)) & 0x0000FFFF0000FFFFu;
      word = ((word | (word << 8)) & 0x00FF00FF00FF00FFu) | attrs;
      uint64_t old;
      std::memcpy(&old, raw + 2 * i, 8);
      changed |= old ^ word;
      std::memcpy(raw + 2 * i, &word, 8);
    }
  }
  for (; i < count; ++i) {
    changed |= static_cast<uint64_t>(raw[2 * i] ^ bytes[i]) | (raw[2 * i + 1] ^ attr);
    raw[2 * i] = bytes[i];
    raw[2 * i + 1] = attr;
  }
  return changed != 0;
}

} // namespace

VideoMemory::VideoMemory() { Reset(); }

void VideoMemory::Reset() {
  for (auto &row : cells_)
    row.fill(Cell{});
  for (int row = 0; row < kRows; ++row)
    rowSlot_[row] = static_cast<uint8_t>(row);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  cursorVisible_ = true;
  windowTop_ = 1;
  windowBottom_ = kRows;
  TouchAll();
}

int VideoMemory::ClampRow(int row) { return std::clamp(row, 1, kRows); }
int VideoMemory::ClampColumn(int column) { return std::clamp(column, 1, kColumns); }

void VideoMemory::Touch(int row) {
  ++generation_;
  rowGeneration_[ClampRow(row) - 1] = generation_;
}

void VideoMemory::TouchAll() {
  ++generation_;
  rowGeneration_.fill(generation_);
}

void VideoMemory::WriteCell(int row, int column, uint8_t ch, uint8_t attr) {
  Cell &cell = At(row, column);
  if (cell.ch == ch && cell.attr == attr)
    return;
  cell = {ch, attr};
  Touch(row);
}

void VideoMemory::WriteCells(int row, int column, const uint8_t *bytes, size_t count,
                             uint8_t attr) {
  if (column < 1) {
    const size_t before = static_cast<size_t>(1 - static_cast<int64_t>(column));
    if (before >= count)
      return;
    bytes += before;
    count -= before;
    column = 1;
  }
  if (column > kColumns)
    return;
  count = std::min(count, static_cast<size_t>(kColumns - column + 1));
  if (PlaceGlyphs(&Row(row)[column - 1], bytes, count, attr))
    Touch(row);
}

Cell VideoMemory::CellAt(int row, int column) const {
  return Row(row)[ClampColumn(column) - 1];
}

void VideoMemory::Teletype(uint8_t ch, uint8_t attr) {
  switch (ch) {
  case kBell:
    LocalBeep();
    return;
  case kBackspace:
    if (cursorColumn_ > 1)
      SetCursor(cursorRow_, cursorColumn_ - 1);
    return;
  case kLineFeed:
    LineFeed(attr);
    return;
  case kCarriageReturn:
    SetCursor(cursorRow_, 1);
    return;
  default:
    PutGlyph(ch, attr);
  }
}

void VideoMemory::PutGlyph(uint8_t ch, uint8_t attr) {
  // The cursor is always on the screen: the cell and the next column need no clamping. This is
  // the path of every character a file display or the caller's echo puts on the local screen.
  Cell &cell = cells_[rowSlot_[cursorRow_ - 1]][cursorColumn_ - 1];
  if (const Cell glyph{ch, attr}; cell != glyph) {
    cell = glyph;
    Touch(cursorRow_);
  }
  if (cursorColumn_ < kColumns) {
    ++cursorColumn_;
    ++generation_;
    return;
  }
  // The teletype wraps at once after the last column, as the PC BIOS did.
  SetCursor(cursorRow_, 1);
  LineFeed(attr);
}

void VideoMemory::PutGlyphs(const uint8_t *bytes, size_t count, uint8_t attr) {
  while (count > 0) {
    SkipRowsScrolledAway(bytes, count);
    const size_t room = static_cast<size_t>(kColumns - cursorColumn_ + 1);
    const size_t n = std::min(count, room);
    if (PlaceGlyphs(&cells_[rowSlot_[cursorRow_ - 1]][cursorColumn_ - 1], bytes, n, attr))
      Touch(cursorRow_);
    bytes += n;
    count -= n;
    if (n < room) {
      cursorColumn_ += static_cast<int>(n);
      ++generation_;
    } else {
      SetCursor(cursorRow_, 1); // the last column was written: the teletype wraps at once
      LineFeed(attr);
    }
  }
}

// A run that fills more rows than the window holds, from column 1 of a window row, ends with the
// window holding only its last rows: whole rows written at the bottom row scroll everything that
// was there away. So the rows before the last window-full are passed over and the cursor put on
// the bottom row, where the last of them would have left it; the cells come out the same.
void VideoMemory::SkipRowsScrolledAway(const uint8_t *&bytes, size_t &count) {
  const auto height = static_cast<size_t>(windowBottom_ - windowTop_ + 1);
  const size_t rows = count / kColumns;
  if (cursorColumn_ != 1 || cursorRow_ < windowTop_ || cursorRow_ > windowBottom_ || rows <= height)
    return;
  const size_t skipped = (rows - height) * kColumns;
  bytes += skipped;
  count -= skipped;
  SetCursor(windowBottom_, 1);
}

void VideoMemory::LineFeed(uint8_t attr) {
  if (cursorRow_ == windowBottom_)
    ScrollWindowUp(1, attr);
  else if (cursorRow_ < kRows)
    SetCursor(cursorRow_ + 1, cursorColumn_);
}

void VideoMemory::ScrollWindowUp(int lines, uint8_t attr) {
  int height = windowBottom_ - windowTop_ + 1;
  if (lines <= 0 || lines >= height) {
    ClearRows(windowTop_, windowBottom_, attr);
    return;
  }
  // The rows that leave at the top come back at the bottom, to be cleared there.
  std::rotate(rowSlot_.begin() + (windowTop_ - 1), rowSlot_.begin() + (windowTop_ - 1 + lines),
              rowSlot_.begin() + windowBottom_);
  for (int row = windowTop_; row <= windowBottom_; ++row)
    Touch(row);
  ClearRows(windowBottom_ - lines + 1, windowBottom_, attr);
}

void VideoMemory::ClearWindow(uint8_t attr) { ClearRows(windowTop_, windowBottom_, attr); }

void VideoMemory::ClearRows(int top, int bottom, uint8_t attr) {
  for (int row = ClampRow(top); row <= ClampRow(bottom); ++row)
    ClearSpan(row, 1, kColumns, attr);
}

void VideoMemory::ClearSpan(int row, int first, int last, uint8_t attr) {
  // Every scroll clears a row: the row's cells directly, its generation moved once.
  const int from = ClampColumn(first), to = ClampColumn(last);
  if (from > to)
    return;
  Cell *cells = Row(row).data() + from - 1;
  const Cell *blanks = BlankRow(attr).data();
  const size_t bytes = static_cast<size_t>(to - from + 1) * sizeof(Cell);
  if (std::memcmp(cells, blanks, bytes) == 0)
    return;
  std::memcpy(cells, blanks, bytes);
  Touch(row);
}

void VideoMemory::SetCursor(int row, int column) {
  row = ClampRow(row);
  column = ClampColumn(column);
  if (row == cursorRow_ && column == cursorColumn_)
    return;
  cursorRow_ = row;
  cursorColumn_ = column;
  ++generation_;
}

void VideoMemory::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  ++generation_;
}

void VideoMemory::SetWindow(int top, int bottom) {
  top = ClampRow(top);
  bottom = ClampRow(bottom);
  if (top > bottom)
    std::swap(top, bottom);
  windowTop_ = top;
  windowBottom_ = bottom;
}

std::array<uint8_t, VideoMemory::kPageBytes> VideoMemory::CopyPage() const {
  std::array<uint8_t, kPageBytes> page{};
  size_t i = 0;
  for (int row = 1; row <= kRows; ++row)
    for (const Cell &cell : Row(row)) {
      page[i++] = cell.ch;
      page[i++] = cell.attr;
    }
  return page;
}

void VideoMemory::RestorePage(const std::array<uint8_t, kPageBytes> &page) {
  size_t i = 0;
  for (int row = 1; row <= kRows; ++row)
    for (Cell &cell : Row(row)) {
      cell.ch = page[i++];
      cell.attr = page[i++];
    }
  TouchAll();
}

std::string VideoMemory::RowText(int row) const {
  std::string text;
  for (const Cell &cell : Row(row))
    text += static_cast<char>(cell.ch);
  return text;
}

bool VideoMemory::RowChangedSince(int row, uint64_t generation) const {
  return rowGeneration_[ClampRow(row) - 1] > generation;
}

VideoMemory &Video() {
  static VideoMemory video;
  return video;
}

} // namespace platform
