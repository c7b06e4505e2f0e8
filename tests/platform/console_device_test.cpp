/*
 * Feeds byte strings to the console and checks what they leave in video memory: characters,
 * attributes, cursor and the two status rows below the window. The table cases each write one
 * string from a fresh screen, while the later tests cover scrolling, changes of window, the bell,
 * and sequences cut between writes. Console() and Video() keep their state from one call to the
 * next, so each test resets the screen first. The comparison tests write the same bytes whole and
 * in pieces and expect the same page.
 */
#include "platform/console_device.h"
#include "platform/keyboard.h"
#include "platform/video_memory.h"
#include "support/screen.h"
#include "support/test_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Console;
using platform::Video;

struct CellCheck {
  int row, column;
  std::string text; // the cells from `column` on
  // The PC attribute expected on all the cells of text: blink in 0x80, background in 0x70,
  // brightness in 0x08, foreground in 0x07. ANSI numbers swap red and blue against the PC, so 31
  // gives 4 and 44 gives 0x10; blink with green on blue is 0x80 + 0x10 + 2 = 0x92. Reverse swaps
  // the two colours but leaves brightness in place: bright 33 on 44 is 0x1E and becomes 0x69.
  uint8_t attr;
};

// One write and the state it must leave. Rows and columns count from 1, and the cursor is where
// the next character would go, so "AB" ends at column 3. With cells empty, only the cursor and the
// status rows are checked.
struct ConsoleCase {
  const char *name;
  std::string bytes;
  std::vector<CellCheck> cells;
  int cursorRow, cursorColumn;
};

// Every case starts on a blank screen with the window at rows 1..23 and the status rows filled.
const std::vector<ConsoleCase> kCases = {
    {"plain text", "AB", {{1, 1, "AB", 7}}, 1, 3},
    {"position H", "\x1b[5;10HX", {{5, 10, "X", 7}}, 5, 11},
    {"position f", "\x1b[3;4fY", {{3, 4, "Y", 7}}, 3, 5},
    {"position without parameters is home", "\x1b[9;9H\x1b[HZ", {{1, 1, "Z", 7}}, 1, 2},
    {"position with the row left out", "\x1b[;5HZ", {{1, 5, "Z", 7}}, 1, 6},
    {"position with the column left out", "\x1b[7HZ", {{7, 1, "Z", 7}}, 7, 2},
    {"position 0;0 is home", "\x1b[4;4H\x1b[0;0HZ", {{1, 1, "Z", 7}}, 1, 2},
    {"position beyond the screen is clamped to the window", "\x1b[99;99H", {}, 23, 80},
    {"huge parameters are clamped", "\x1b[99999999999;99999999999H", {}, 23, 80},
    {"up", "\x1b[10;10H\x1b[3A", {}, 7, 10},
    {"up without a count moves one", "\x1b[10;10H\x1b[A", {}, 9, 10},
    {"up with 0 moves one", "\x1b[10;10H\x1b[0A", {}, 9, 10},
    {"down", "\x1b[10;10H\x1b[2B", {}, 12, 10},
    {"forward", "\x1b[10;10H\x1b[5C", {}, 10, 15},
    {"back", "\x1b[10;10H\x1b[4D", {}, 10, 6},
    {"up stops at the top", "\x1b[5;5H\x1b[20A", {}, 1, 5},
    {"down stops at the window's bottom", "\x1b[20;5H\x1b[20B", {}, 23, 5},
    {"forward stops at column 80", "\x1b[5;75H\x1b[20C", {}, 5, 80},
    {"back stops at column 1", "\x1b[5;5H\x1b[255D", {}, 5, 1},
    {"save and restore",
     "\x1b[4;7H\x1b[s\x1b[10;1HX\x1b[uY",
     {{10, 1, "X", 7}, {4, 7, "Y", 7}},
     4,
     8},
    {"clear and home", "ABC\x1b[5;5HD\x1b[2J", {{1, 1, "   ", 7}, {5, 5, " ", 7}}, 1, 1},
    {"clear takes the current colours",
     "\x1b[44m\x1b[2J",
     {{1, 1, "  ", 0x17}, {12, 40, " ", 0x17}, {23, 80, " ", 0x17}},
     1,
     1},
    {"clear below the cursor",
     "AAAA\r\nBBBB\x1b[1;3H\x1b[J",
     {{1, 1, "AA  ", 7}, {2, 1, "    ", 7}},
     1,
     3},
    {"clear above the cursor",
     "AAAA\r\nBBBB\x1b[2;3H\x1b[1J",
     {{1, 1, "    ", 7}, {2, 1, "   B", 7}},
     2,
     3},
    {"clear to end of row", "ABCDE\x1b[1;3H\x1b[K", {{1, 1, "AB   ", 7}}, 1, 3},
    {"clear to end of row in the current colours",
     "ABCDE\x1b[1;3H\x1b[41m\x1b[K",
     {{1, 1, "AB", 7}, {1, 3, "   ", 0x47}, {1, 80, " ", 0x47}},
     1,
     3},
    {"clear to start of row", "ABCDE\x1b[1;3H\x1b[1K", {{1, 1, "   DE", 7}}, 1, 3},
    {"clear the whole row", "ABCDE\x1b[1;3H\x1b[2K", {{1, 1, "     ", 7}}, 1, 3},
    {"bright red", "\x1b[1;31mR", {{1, 1, "R", 0x0C}}, 1, 2},
    {"colours accumulate across sequences", "\x1b[31m\x1b[1mR", {{1, 1, "R", 0x0C}}, 1, 2},
    {"blink, green on blue", "\x1b[5;32;44mG", {{1, 1, "G", 0x92}}, 1, 2},
    {"the error colours", "\x1b[1;5;37;41mE", {{1, 1, "E", 207}}, 1, 2},
    {"ANSI yellow is PC brown", "\x1b[33mY\x1b[1mY", {{1, 1, "Y", 0x06}, {1, 2, "Y", 0x0E}}, 1, 3},
    {"ANSI blue and cyan", "\x1b[34mB\x1b[36mC", {{1, 1, "B", 0x01}, {1, 2, "C", 0x03}}, 1, 3},
    {"reset", "\x1b[1;32;45mX\x1b[0mY\x1b[33mZ\x1b[mW",
     {{1, 1, "X", 0x5A}, {1, 2, "Y", 7}, {1, 3, "Z", 6}, {1, 4, "W", 7}},
     1,
     5},
    {"normal intensity", "\x1b[1;31m\x1b[22mX", {{1, 1, "X", 0x04}}, 1, 2},
    {"blink off", "\x1b[5;31m\x1b[25mX", {{1, 1, "X", 0x04}}, 1, 2},
    {"reverse", "\x1b[7mR\x1b[27mN", {{1, 1, "R", 0x70}, {1, 2, "N", 0x07}}, 1, 3},
    {"reverse of colours", "\x1b[1;33;44;7mR", {{1, 1, "R", 0x69}}, 1, 2},
    {"hidden", "\x1b[32;44;8mH", {{1, 1, "H", 0x11}}, 1, 2},
    {"default colours; codes without a meaning change nothing",
     "\x1b[1;31;44m\x1b[39;49;3;50;99;9999mX", {{1, 1, "X", 0x0F}}, 1, 2},
    {"CR goes to column 1", "AB\rC", {{1, 1, "CB", 7}}, 1, 2},
    {"LF goes down in the same column", "AB\nC", {{1, 1, "AB", 7}, {2, 3, "C", 7}}, 2, 4},
    {"CR LF", "AB\r\nC", {{2, 1, "C", 7}}, 2, 2},
    {"BS moves left without erasing", "AB\b", {{1, 1, "AB", 7}}, 1, 2},
    {"BS then a character overwrites", "AB\bC", {{1, 1, "AC", 7}}, 1, 3},
    {"BS at column 1 stays", "\bX", {{1, 1, "X", 7}}, 1, 2},
    {"TAB blanks to the next multiple of 8", "ABC\tD", {{1, 1, "ABC     D", 7}}, 1, 10},
    {"TAB at a tab stop still moves", "ABCDEFGH\tI", {{1, 9, "        I", 7}}, 1, 18},
    {"TAB near the end wraps", "\x1b[1;78H\tZ", {{1, 78, "   ", 7}, {2, 1, "Z", 7}}, 2, 2},
    {"BEL is no cell", "A\aB", {{1, 1, "AB", 7}}, 1, 3},
    {"a character in column 80 wraps at once", "\x1b[1;80HX", {{1, 80, "X", 7}}, 2, 1},
    {"the next character goes on the next row", "\x1b[1;80HXY", {{1, 80, "X", 7}, {2, 1, "Y", 7}}, 2, 2},
    {"80 characters then CR LF leave an empty row",
     std::string(80, '=') + "\r\nX",
     {{1, 1, std::string(80, '='), 7}, {2, 1, " ", 7}, {3, 1, "X", 7}},
     3,
     2},
    {"CP437 bytes are kept", "\xb0\xdb\x01\x1a\xff", {{1, 1, "\xb0\xdb\x01\x1a\xff", 7}}, 1, 6},
    {"NUL is a cell", std::string("A\0B", 3), {{1, 1, std::string("A\0B", 3), 7}}, 1, 4},
    {"ESC not followed by [ is dropped", "\x1bXA", {{1, 1, "XA", 7}}, 1, 3},
    {"ESC inside a sequence starts a new one", "\x1b[5\x1b[2;2HQ", {{2, 2, "Q", 7}}, 2, 3},
    {"a control byte ends a broken sequence", "\x1b[5\rQ", {{1, 1, "Q", 7}}, 1, 2},
    {"private sequences are ignored", "\x1b[?7hA\x1b[=7lB", {{1, 1, "AB", 7}}, 1, 3},
    {"unknown finals are ignored", "\x1b[6nA\x1b[1;2;3zB", {{1, 1, "AB", 7}}, 1, 3},
    {"more parameters than kept", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31mX",
     {{1, 1, "X", 0x0F}},
     1,
     2},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConsoleCase; failures then show the name instead of raw escape bytes.
void PrintTo(const ConsoleCase &c, std::ostream *os) { *os << c.name; }

class ConsoleDeviceTest : public ::testing::TestWithParam<ConsoleCase> {
protected:
  void SetUp() override {
    testsupport::ResetScreen();
    testsupport::FillStatusRows();
  }
};

TEST_P(ConsoleDeviceTest, RendersIntoVideoMemory) {
  const ConsoleCase &c = GetParam();
  Console().Write(c.bytes);
  for (const CellCheck &cell : c.cells) {
    // The length comes from the string's size, not from a terminator, so the case with a NUL
    // between A and B compares all three cells.
    EXPECT_EQ(testsupport::ScreenText(cell.row, cell.column, int(cell.text.size())), cell.text)
        << "row " << cell.row << " column " << cell.column;
    EXPECT_TRUE(testsupport::SpanHasAttribute(cell.row, cell.column, int(cell.text.size()),
                                              cell.attr))
        << "row " << cell.row << " column " << cell.column << " attribute "
        << int(Video().CellAt(cell.row, cell.column).attr);
  }
  EXPECT_EQ(Video().CursorRow(), c.cursorRow);
  EXPECT_EQ(Video().CursorColumn(), c.cursorColumn);
  EXPECT_TRUE(testsupport::StatusRowsUntouched());
}

// gtest takes only letters, digits and underscores in a parameter's name, while the case names
// hold spaces and punctuation.
std::string CaseName(const ::testing::TestParamInfo<ConsoleCase> &info) {
  return testsupport::TestName(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Dialect, ConsoleDeviceTest, ::testing::ValuesIn(kCases), CaseName);

class ConsoleScrolling : public ::testing::Test {
protected:
  void SetUp() override {
    testsupport::ResetScreen();
    testsupport::FillStatusRows();
  }
};

TEST_F(ConsoleScrolling, LineFeedOnTheWindowBottomScrollsRowsOneTo23Only) {
  // The line feed after BOTTOM comes on row 23 and moves the window up by one: TOP is lost, SECOND
  // goes from row 2 to 1 and BOTTOM from 23 to 22. NEW then lands on the freed row, and the blanks
  // expected after it show that the row was cleared.
  Console().Write("TOP\r\nSECOND\x1b[23;1HBOTTOM\r\nNEW");
  EXPECT_EQ(testsupport::ScreenText(1, 1, 6), "SECOND");
  EXPECT_EQ(testsupport::ScreenText(22, 1, 6), "BOTTOM");
  EXPECT_EQ(testsupport::ScreenText(23, 1, 6), "NEW   ");
  EXPECT_EQ(Video().CursorRow(), 23);
  EXPECT_TRUE(testsupport::StatusRowsUntouched());
}

TEST_F(ConsoleScrolling, WrapOnTheWindowBottomScrolls) {
  // X fills the last cell of the window and wraps at once, so the scroll has already carried it to
  // row 22 when Y is written at the start of row 23.
  Console().Write("\x1b[23;80HXY");
  EXPECT_EQ(testsupport::ScreenText(22, 80, 1), "X");
  EXPECT_EQ(testsupport::ScreenText(23, 1, 2), "Y ");
  EXPECT_TRUE(testsupport::StatusRowsUntouched());
}

TEST_F(ConsoleScrolling, ManyLinesNeverReachTheStatusRows) {
  for (int i = 0; i < 100; ++i)
    Console().Write("line " + std::to_string(i) + "\r\n");
  EXPECT_EQ(testsupport::ScreenText(22, 1, 7), "line 99");
  EXPECT_TRUE(testsupport::StatusRowsUntouched());
}

TEST_F(ConsoleScrolling, ACursorLeftOnTheStatusRowsIsBroughtBackIntoTheWindow) {
  // SetCursor can put the cursor below the window; the next write has to pull it back to row 23,
  // keeping column 5, before it places the character.
  Video().SetCursor(24, 5);
  Console().Write("A");
  EXPECT_EQ(testsupport::ScreenText(23, 5, 1), "A");
  EXPECT_TRUE(testsupport::StatusRowsUntouched());
}

TEST_F(ConsoleScrolling, TheFullWindowLetsTheStatusLineDrawRows24And25) {
  // Rows 24 and 25 can be reached only while the window includes them; with the window at 1..23
  // the same positions would be clamped to row 23.
  Video().SetWindow(1, 25);
  Console().Write("\x1b[25;1H\x1b[30;47mStatus\x1b[24;1HTop");
  EXPECT_EQ(testsupport::ScreenText(25, 1, 6), "Status");
  EXPECT_EQ(testsupport::ScreenText(24, 1, 3), "Top");
  EXPECT_EQ(Video().CellAt(25, 1).attr, 0x70);
}

TEST_F(ConsoleScrolling, RestoreIsClampedIntoTheCurrentWindow) {
  Video().SetWindow(1, 25);
  // The position is saved while row 25 is allowed and restored after the window has shrunk, so the
  // row is clamped to 23 and column 10 is kept.
  Console().Write("\x1b[25;10H\x1b[s");
  Video().SetWindow(1, 23);
  Console().Write("\x1b[uR");
  EXPECT_EQ(testsupport::ScreenText(23, 10, 1), "R");
}

TEST(ConsoleBell, BeepsLocallyWithoutACell) {
  testsupport::ResetScreen();
  // Other tests ring the bell as well, so only the difference counts.
  uint64_t before = platform::LocalBeepCount();
  Console().Write("\a\a");
  EXPECT_EQ(platform::LocalBeepCount(), before + 2);
  EXPECT_EQ(Video().CursorColumn(), 1);
  EXPECT_EQ(Video().CellAt(1, 1).ch, ' ');
}

// A sequence that arrives in two pieces renders as if it came whole, wherever it is cut.
TEST(ConsoleSplitWrite, EveryCutRendersTheSame) {
  const std::string bytes = "\x1b[2J\x1b[1;33;44mHi\x1b[5;10HX\x1b[s\x1b[3B\x1b[0mY\x1b[uZ\tW";
  testsupport::ResetScreen();
  Console().Write(bytes);
  const auto whole = Video().CopyPage();
  // The expected cursor has to be taken now, since the loop resets the screen and writes over it.
  const int row = Video().CursorRow(), column = Video().CursorColumn();
  // Cuts run from 1 to size - 1, so neither piece is empty. A cut inside a sequence passes only if
  // the console keeps its half-read parameters until the next write.
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    testsupport::ResetScreen();
    Console().Write(std::string_view(bytes).substr(0, cut));
    Console().Write(std::string_view(bytes).substr(cut));
    EXPECT_EQ(Video().CopyPage(), whole) << "cut at " << cut;
    EXPECT_EQ(Video().CursorRow(), row) << "cut at " << cut;
    EXPECT_EQ(Video().CursorColumn(), column) << "cut at " << cut;
  }
}

TEST(ConsoleSplitWrite, OneByteAtATime) {
  const std::string bytes = "\x1b[12;34H\x1b[1;5;31;42mSplit\x1b[K";
  testsupport::ResetScreen();
  for (char byte : bytes)
    Console().Write(std::string_view(&byte, 1));
  EXPECT_EQ(testsupport::ScreenText(12, 34, 5), "Split");
  // The span runs from column 34 to 80, which is 47 cells: five of text and 42 blanked by the
  // clear to end of row, which must take the current colours. Blink 0x80, green background 0x20
  // and bright red 0x0C make 0xAC.
  EXPECT_TRUE(testsupport::SpanHasAttribute(12, 34, 47, 0xAC));
}

TEST(ConsoleAttribute, SetAttributeIsTheStartOfLaterRenditions) {
  testsupport::ResetScreen();
  // Later sequences change only their own part of the attribute set here: blink turns 0x1E into
  // 0x9E, then red replaces the yellow but keeps blink, brightness and the blue background, giving
  // 0x9C.
  Console().SetAttribute(0x1E);
  Console().Write("A\x1b[5mB\x1b[31mC");
  EXPECT_EQ(Video().CellAt(1, 1).attr, 0x1E);
  EXPECT_EQ(Video().CellAt(1, 2).attr, 0x9E);
  EXPECT_EQ(Video().CellAt(1, 3).attr, 0x9C);
  EXPECT_EQ(Console().Attribute(), 0x9C);
}

// Plain text is placed a run at a time and scrolled by moving rows of a ring: the page, the
// cursor and the status rows must be what the same bytes give one at a time, through wraps,
// scrolls of the window and controls between runs.
TEST_F(ConsoleScrolling, TextWrittenWholeEndsAsItDoesOneByteAtATime) {
  // Run lengths are 37 + (i * 11) % 90, so 37 for i = 0, 48 for i = 1 and 81 for i = 4; those
  // above 80 must wrap within a single run. The endings take turns by i % 3: a new line, a tab and
  // backspace before a jump to row 2, or a new background followed by two bytes outside ASCII that
  // must show as cells.
  std::string bytes = "\x1b[20;70H\x1b[1;33m";
  for (int i = 0; i < 40; ++i)
    bytes += std::string(static_cast<size_t>(37 + i * 11 % 90), static_cast<char>('a' + i % 26)) +
             (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\t\b\x1b[2;5H" : "\x1b[44m\x01\xdb");
  testsupport::FillStatusRows();
  Console().Write(bytes);
  const auto whole = Video().CopyPage();
  const int row = Video().CursorRow(), column = Video().CursorColumn();
  // The first pass ends with a blue background, which the opening sequence of bytes does not undo,
  // so the second pass can match only if it starts from reset colours as well as a blank page.
  testsupport::ResetScreen();
  testsupport::FillStatusRows();
  for (char byte : bytes)
    Console().Write(std::string_view(&byte, 1));
  EXPECT_EQ(Video().CopyPage(), whole);
  EXPECT_EQ(Video().CursorRow(), row);
  EXPECT_EQ(Video().CursorColumn(), column);
  EXPECT_TRUE(testsupport::StatusRowsUntouched());
}

} // namespace
