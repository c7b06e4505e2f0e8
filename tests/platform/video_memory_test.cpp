/*
 * Checks a text page of 25 rows by 80 columns, with positions counted from 1, through its cells,
 * cursor, scroll window and change marks. Writes go in by cell, by teletype character or as a
 * whole run, and are read back by cell, row or page. A generation number taken before a step lets
 * a test ask afterwards which rows it changed. The bulk writes are held to the results of single
 * ones, so a faster path must end in the same picture.
 */
#include "platform/video_memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::Cell;
using platform::VideoMemory;

TEST(VideoMemory, StartsBlankInSevenOnZeroWithTheCursorHome) {
  VideoMemory v;
  EXPECT_EQ(v.CellAt(1, 1), (Cell{' ', 7}));
  EXPECT_EQ(v.CellAt(25, 80), (Cell{' ', 7}));
  EXPECT_EQ(v.CursorRow(), 1);
  EXPECT_EQ(v.CursorColumn(), 1);
  EXPECT_TRUE(v.CursorVisible());
  EXPECT_EQ(v.WindowTop(), 1);
  EXPECT_EQ(v.WindowBottom(), 25);
}

struct ClampCase {
  int row, column, expectRow, expectColumn;
};

// GoogleTest finds this by argument type and prints the position instead of raw bytes when a case
// fails.
void PrintTo(const ClampCase &c, std::ostream *os) { *os << c.row << "," << c.column; }

class VideoMemoryClamp : public ::testing::TestWithParam<ClampCase> {};

// Row and column are clamped separately: -5,40 lands on 1,40 and 26,81 on 25,80. The cursor must
// follow the same rule as the write.
TEST_P(VideoMemoryClamp, WritesAndCursorStayOnThePage) {
  const ClampCase &c = GetParam();
  VideoMemory v;
  v.WriteCell(c.row, c.column, 'X', 0x1F);
  EXPECT_EQ(v.CellAt(c.expectRow, c.expectColumn), (Cell{'X', 0x1F}));
  v.SetCursor(c.row, c.column);
  EXPECT_EQ(v.CursorRow(), c.expectRow);
  EXPECT_EQ(v.CursorColumn(), c.expectColumn);
}

INSTANTIATE_TEST_SUITE_P(Positions, VideoMemoryClamp,
                         ::testing::Values(ClampCase{0, 0, 1, 1}, ClampCase{-5, 40, 1, 40},
                                           ClampCase{26, 81, 25, 80},
                                           ClampCase{1000000, -1000000, 25, 1},
                                           ClampCase{12, 40, 12, 40}));

// 'A' moves the cursor from column 5 to 6 and backspace takes it back to 5. A line feed keeps the
// column, a carriage return keeps the row, and a backspace in column 1 stays there.
TEST(VideoMemory, TeletypeControlsActAsTheBiosDoes) {
  VideoMemory v;
  v.SetCursor(3, 5);
  v.Teletype('A', 0x1E);
  EXPECT_EQ(v.CellAt(3, 5), (Cell{'A', 0x1E}));
  v.Teletype('\b', 7);
  EXPECT_EQ(v.CursorColumn(), 5);
  EXPECT_EQ(v.CellAt(3, 5).ch, 'A'); // nothing erased
  v.Teletype('\n', 7);
  EXPECT_EQ(v.CursorRow(), 4);
  EXPECT_EQ(v.CursorColumn(), 5);
  v.Teletype('\r', 7);
  EXPECT_EQ(v.CursorColumn(), 1);
  v.Teletype('\b', 7);
  EXPECT_EQ(v.CursorColumn(), 1);
}

TEST(VideoMemory, TeletypeWrapsAfterColumn80AndScrollsAtTheWindowBottom) {
  VideoMemory v;
  v.SetWindow(1, 23);
  v.WriteCell(1, 1, 'T', 7);
  v.WriteCell(24, 1, 'S', 0x70);
  v.SetCursor(23, 80);
  v.Teletype('Z', 7);
  // Z was written on row 23, but passing column 80 wraps to a new line, and at the window's bottom
  // that scrolls. Z therefore ends on row 22, and the T on row 1 is gone.
  EXPECT_EQ(v.CellAt(22, 80).ch, 'Z');
  EXPECT_EQ(v.CursorRow(), 23);
  EXPECT_EQ(v.CursorColumn(), 1);
  EXPECT_EQ(v.CellAt(1, 1).ch, ' ');
  EXPECT_EQ(v.CellAt(24, 1), (Cell{'S', 0x70}));
}

TEST(VideoMemory, ScrollWindowUpMovesOnlyTheWindowRows) {
  VideoMemory v;
  for (int row = 1; row <= 25; ++row)
    v.WriteCell(row, 1, static_cast<uint8_t>('A' + row - 1), 7);
  v.SetWindow(3, 10);
  // Row n starts with the nth letter. In window 3 to 10, a scroll by 2 brings E from row 5 to row
  // 3 and J from row 10 to row 8, and blanks rows 9 and 10 in the given attribute.
  v.ScrollWindowUp(2, 0x40);
  EXPECT_EQ(v.CellAt(2, 1).ch, 'B');
  EXPECT_EQ(v.CellAt(3, 1).ch, 'E');
  EXPECT_EQ(v.CellAt(8, 1).ch, 'J');
  EXPECT_EQ(v.CellAt(9, 1), (Cell{' ', 0x40}));
  EXPECT_EQ(v.CellAt(10, 80), (Cell{' ', 0x40}));
  EXPECT_EQ(v.CellAt(11, 1).ch, 'K');
  // A count of 0 blanks the whole window, as the BIOS scroll call does; it does not mean "no
  // scroll".
  v.ScrollWindowUp(0, 0x10);
  EXPECT_EQ(v.CellAt(3, 1), (Cell{' ', 0x10}));
  EXPECT_EQ(v.CellAt(11, 1).ch, 'K');
}

TEST(VideoMemory, WindowIsClampedAndOrdered) {
  VideoMemory v;
  // The limits are first brought onto the page, 25 and 1, and then put in order, giving 1 to 25.
  v.SetWindow(30, 0);
  EXPECT_EQ(v.WindowTop(), 1);
  EXPECT_EQ(v.WindowBottom(), 25);
  v.SetWindow(23, 1);
  EXPECT_EQ(v.WindowTop(), 1);
  EXPECT_EQ(v.WindowBottom(), 23);
}

TEST(VideoMemory, PageIsCharacterThenAttributeRowByRow) {
  VideoMemory v;
  v.WriteCell(1, 1, 'H', 0x1F);
  v.WriteCell(2, 3, 'i', 0xCF);
  auto page = v.CopyPage();
  EXPECT_EQ(page[0], 'H');
  EXPECT_EQ(page[1], 0x1F);
  // Two bytes a cell: one full row of 80 cells plus two cells before column 3, so offset 164.
  size_t offset = 2 * (80 + 2);
  EXPECT_EQ(page[offset], 'i');
  EXPECT_EQ(page[offset + 1], 0xCF);
  VideoMemory other;
  other.RestorePage(page);
  EXPECT_EQ(other.CopyPage(), page);
  EXPECT_EQ(other.RowText(2).substr(0, 3), "  i");
}

TEST(VideoMemory, RowGenerationsShowWhichRowsChanged) {
  VideoMemory v;
  uint64_t seen = v.Generation();
  v.WriteCell(5, 5, 'x', 7);
  EXPECT_TRUE(v.RowChangedSince(5, seen));
  EXPECT_FALSE(v.RowChangedSince(4, seen));
  seen = v.Generation();
  v.WriteCell(5, 5, 'x', 7); // the same cell again is no change
  EXPECT_FALSE(v.RowChangedSince(5, seen));
  // A cursor move raises the page's generation, so a screen can follow it, but leaves the row
  // marks alone.
  v.SetCursor(10, 10);
  EXPECT_GT(v.Generation(), seen);
  EXPECT_FALSE(v.RowChangedSince(10, seen));
  seen = v.Generation();
  v.SetWindow(2, 4);
  v.ScrollWindowUp(1, 7);
  // Row 3 counts as changed although the scroll moved nothing but blanks. Rows 1 and 6 lie outside
  // the window and stay unmarked.
  EXPECT_TRUE(v.RowChangedSince(3, seen));
  EXPECT_FALSE(v.RowChangedSince(1, seen));
  EXPECT_FALSE(v.RowChangedSince(6, seen));
}

// A run of glyphs placed at once ends as the same glyphs one by one do, across wraps and many
// scrolls of a window that leaves the rows outside it alone; every row a run wrote is marked.
// Runs longer than the window holds pass over the rows that scroll away, so the lengths sit on
// both sides of a window-full, from the window's first column and from inside a row.
struct GlyphRunCase {
  int top, bottom, row, column;
  size_t length;
};

void PrintTo(const GlyphRunCase &c, std::ostream *os) {
  *os << "window " << c.top << "-" << c.bottom << " at " << c.row << "," << c.column << " length "
      << c.length;
}

class VideoMemoryGlyphRun : public ::testing::TestWithParam<GlyphRunCase> {};

TEST_P(VideoMemoryGlyphRun, EndsAsTheGlyphsOneByOne) {
  const GlyphRunCase &c = GetParam();
  std::string text;
  // The stretches of one letter are 1, 38, 75, 112, 149, 16 and so on glyphs long. They do not
  // line up with the 80 columns, so a row put in the wrong place shows.
  for (int i = 0; text.size() < c.length; ++i)
    text += std::string(static_cast<size_t>(1 + i * 37 % 170), static_cast<char>('A' + i % 26));
  text.resize(c.length);
  VideoMemory one, run;
  // Both pages start alike. The S on row 25 and the T on row 1 lie outside the narrower windows
  // and reveal a scroll that reaches too far.
  for (VideoMemory *v : {&one, &run}) {
    v->WriteCell(25, 1, 'S', 0x70);
    v->WriteCell(1, 80, 'T', 0x70);
    v->SetWindow(c.top, c.bottom);
    v->SetCursor(c.row, c.column);
  }
  // Taken after the setup, so that only marks made by the run itself count below.
  const uint64_t before = run.Generation();
  for (char ch : text)
    one.PutGlyph(static_cast<uint8_t>(ch), 0x1E);
  run.PutGlyphs(reinterpret_cast<const uint8_t *>(text.data()), text.size(), 0x1E);
  EXPECT_EQ(run.CopyPage(), one.CopyPage());
  EXPECT_EQ(run.CursorRow(), one.CursorRow());
  EXPECT_EQ(run.CursorColumn(), one.CursorColumn());
  // A run that starts outside the window is compared by its end state only; the mark checks below
  // assume that it stays inside.
  if (c.row < c.top || c.row > c.bottom)
    return;
  // The cursor's own row is left out, as a run that ended with a wrap may have written nothing
  // there. The max keeps the starting row in the check when the cursor has not left it, as in the
  // one-row window 12 to 12.
  for (int row = c.row; row <= std::max(c.row, run.CursorRow() - 1); ++row)
    EXPECT_TRUE(run.RowChangedSince(row, before)) << row;
  for (int row = 1; row <= 25; ++row) {
    if (row < c.top || row > c.bottom) {
      EXPECT_FALSE(run.RowChangedSince(row, before)) << row;
    }
  }
}

// A run that leaves every cell as it was marks no row; one changed character or attribute
// anywhere in it, the fifth glyph of a word or the last of the run, marks its row.
TEST(VideoMemory, AGlyphRunMarksItsRowOnlyWhenACellChanges) {
  const std::string text = "abcdefghijklm";
  struct Change {
    size_t at;
    char ch;
    uint8_t attr;
    bool marks;
  };
  // Index 4 is the fifth glyph and index 12 the last of 13. The first entry writes back the same
  // cell; 'f' with 0x1F changes the attribute alone.
  for (const Change &c : {Change{0, 'a', 0x1E, false}, Change{4, 'X', 0x1E, true},
                          Change{12, 'X', 0x1E, true}, Change{5, 'f', 0x1F, true},
                          Change{12, 'm', 0x2E, true}}) {
    VideoMemory v;
    v.SetCursor(5, 3);
    v.PutGlyphs(reinterpret_cast<const uint8_t *>(text.data()), text.size(), 0x1E);
    // One cell is altered between two identical runs, so the second run has that single cell to
    // put right, or none.
    v.WriteCell(5, 3 + static_cast<int>(c.at), static_cast<uint8_t>(c.ch), c.attr);
    const uint64_t before = v.Generation();
    v.SetCursor(5, 3);
    v.PutGlyphs(reinterpret_cast<const uint8_t *>(text.data()), text.size(), 0x1E);
    EXPECT_EQ(v.RowChangedSince(5, before), c.marks) << c.at;
    EXPECT_EQ(v.CellAt(5, 3 + static_cast<int>(c.at)), (Cell{static_cast<uint8_t>(text[c.at]), 0x1E}));
  }
}

// A run of cells written where it is asked, clipped to the row, the cursor left alone.
TEST(VideoMemory, WriteCellsKeepsToItsRowAndLeavesTheCursor) {
  struct Case {
    int column;
    std::string text;
    int shownAt;       // the column of the first cell that shows
    std::string shown; // what of the text the row shows
  };
  // Cells off the row are dropped, not clamped as WriteCell does. From column -1, "ab" falls on
  // columns -1 and 0, and "cde" shows from column 1. From 78 only "abc" fits.
  for (const Case &c : {Case{1, "abcde", 1, "abcde"}, Case{78, "abcde", 78, "abc"},
                        Case{-1, "abcde", 1, "cde"}, Case{81, "abcde", 1, ""},
                        Case{-5, "abc", 1, ""}}) {
    VideoMemory v;
    v.SetCursor(3, 7);
    v.WriteCells(24, c.column, reinterpret_cast<const uint8_t *>(c.text.data()), c.text.size(),
                 0x70);
    std::string expected(80, ' ');
    expected.replace(static_cast<size_t>(c.shownAt - 1), c.shown.size(), c.shown);
    EXPECT_EQ(v.RowText(24), expected) << c.column;
    if (!c.shown.empty()) {
      EXPECT_EQ(v.CellAt(24, c.shownAt).attr, 0x70);
    }
    EXPECT_EQ(v.CursorRow(), 3);
    EXPECT_EQ(v.CursorColumn(), 7);
    // What did not fit on row 24 must not run over onto row 25.
    EXPECT_EQ(v.RowText(25), std::string(80, ' '));
  }
}

// Window 3 to 23 has 21 rows, so 21 * 80 glyphs from its first cell fill it exactly, and the next
// lengths go one row and one row plus a glyph further. The last case starts above its window, and
// the one at row 25 starts below.
INSTANTIATE_TEST_SUITE_P(
    Runs, VideoMemoryGlyphRun,
    ::testing::Values(GlyphRunCase{3, 23, 20, 75, 5000}, GlyphRunCase{3, 23, 3, 1, 21 * 80},
                      GlyphRunCase{3, 23, 3, 1, 22 * 80}, GlyphRunCase{3, 23, 3, 1, 22 * 80 + 1},
                      GlyphRunCase{3, 23, 23, 1, 22 * 80 - 1},
                      GlyphRunCase{3, 23, 10, 1, 40 * 80 + 17}, GlyphRunCase{1, 25, 1, 1, 65536},
                      GlyphRunCase{1, 25, 25, 80, 3000}, GlyphRunCase{12, 12, 12, 1, 500},
                      GlyphRunCase{12, 12, 12, 40, 160}, GlyphRunCase{1, 23, 25, 1, 3000},
                      GlyphRunCase{5, 23, 2, 1, 3000}));

} // namespace
