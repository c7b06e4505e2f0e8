// The local screen after the output routines: VideoMemory shows what the caller's terminal shows,
// the status rows stay untouched, and the line end, clear and clear-to-end-of-line reach both
// screens.
#include "display/display.h"
#include "dropfile/drop_info.h"
#include "platform/video_memory.h"
#include "state/state.h"
#include "support/display_call.h"
#include "support/screen.h"
#include "support/test_names.h"

#include <vector>

namespace {

using testsupport::At;
using testsupport::CallerTerminal;
using testsupport::kAnsiColour;
using testsupport::kAnsiNoColour;
using testsupport::kPlainTerminal;
using testsupport::kReset;
using testsupport::ScreenText;
using testsupport::Sgr;
using testsupport::SpanHasAttribute;

// One run of cells expected on the local screen, with rows and columns counted from 1. attr covers
// the whole run: the low four bits are the foreground, the next three the background and the top
// bit blink, so 0x8B is a blinking 11 on black.
struct Span {
  int row, column;
  std::string text;
  uint8_t attr;
};

// One DoorPrint call and the cells it must leave. codes turns on the colour markers in the text;
// with 0 the text is printed without looking for them.
struct LocalCase {
  std::string name;
  CallerTerminal terminal;
  std::string text;
  int16_t fore, blink, row, column, centre, codes;
  std::vector<Span> spans;
};

// Markers take no cell. In the first case "Press " fills columns 12 to 17, so ENTER starts at 18
// and " now" at 23. Centring puts 10 characters at column (80 - 10) / 2 = 35. Row 24 and column 95
// lie outside the text area and are pulled back to 23 and 80.
const LocalCase kLocalCases[] = {
    {"press enter",
     kAnsiColour,
     "Press @ENTER@ now",
     15,
     0,
     4,
     12,
     0,
     1,
     {{4, 12, "Press ", 0x0F}, {4, 18, "ENTER", 0x0B}, {4, 23, " now", 0x0F}}},
    {"press enter without ANSI in the framework colour",
     kPlainTerminal,
     "Press @ENTER@ now",
     14,
     0,
     4,
     12,
     0,
     1,
     {{4, 12, "Press ENTER now", 0x0F}}},
    {"graphics off shows the plain copy uncoloured",
     kAnsiNoColour,
     "a@b@c",
     14,
     0,
     4,
     12,
     0,
     1,
     {{4, 12, "abc", 0x07}}},
    {"blinking light cyan", kAnsiColour, "Hi", 11, 1, 2, 1, 0, 0, {{2, 1, "Hi", 0x8B}}},
    {"blinking cyan", kAnsiColour, "Hi", 3, 1, 2, 1, 0, 0, {{2, 1, "Hi", 0x83}}},
    {"star at is cyan",
     kAnsiColour,
     "a*@b@c",
     15,
     0,
     1,
     1,
     0,
     1,
     {{1, 1, "a", 0x0F}, {1, 2, "b", 0x03}, {1, 3, "c", 0x0F}}},
    {"percent at blinks", kAnsiColour, "%@b@", 15, 0, 1, 1, 0, 1, {{1, 1, "b", 0x8B}}},
    {"percent star at blinks cyan", kAnsiColour, "%*@b@", 15, 0, 1, 1, 0, 1, {{1, 1, "b", 0x83}}},
    {"star percent at blinks cyan", kAnsiColour, "*%@b@", 15, 0, 1, 1, 0, 1, {{1, 1, "b", 0x83}}},
    {"marker without partner", kAnsiColour, "a@b", 15, 0, 1, 1, 0, 1, {{1, 1, "a@b", 0x0F}}},
    {"background of the call",
     kAnsiColour,
     "x{y{",
     15,
     0,
     1,
     1,
     0,
     1,
     {{1, 1, "x", 0x0F}, {1, 2, "y", 0x0E}}},
    {"row 24 writes on 23", kAnsiColour, "low", 15, 0, 24, 3, 0, 0, {{23, 3, "low", 0x0F}}},
    {"column 95 writes at 80", kAnsiColour, "x", 15, 0, 5, 95, 0, 0, {{5, 80, "x", 0x0F}}},
    {"centring 10 characters",
     kAnsiColour,
     "0123456789",
     15,
     0,
     3,
     0,
     1,
     0,
     {{3, 35, "0123456789", 0x0F}}},
};

class LocalScreen : public testsupport::DisplayCallTest {
protected:
  // The status rows are filled after the base set-up, so StatusRowsUntouched has a known pattern
  // to compare with when a print or a scroll strays below row 23.
  void SetUp() override {
    DisplayCallTest::SetUp();
    testsupport::FillStatusRows();
  }
};

class LocalCopy : public LocalScreen, public ::testing::WithParamInterface<LocalCase> {};

TEST_P(LocalCopy, ShowsWhatTheCallerShows) {
  const LocalCase &c = GetParam();
  UseTerminal(c.terminal);
  // A known starting cursor. The centring case passes column 0 and must still begin at 35, not at
  // 12.
  cursorRow = 4;
  cursorColumn = 12;
  // The fixed zeros are, in order, background, beep, line end and case mode; the cases vary the
  // rest.
  DoorPrint(c.text, c.fore, 0, c.blink, 0, c.row, c.column, 0, c.centre, 0, c.codes);
  for (const Span &span : c.spans) {
    EXPECT_EQ(ScreenText(span.row, span.column, static_cast<int>(span.text.size())), span.text);
    EXPECT_TRUE(
        SpanHasAttribute(span.row, span.column, static_cast<int>(span.text.size()), span.attr))
        << span.text << " attr " << int(platform::Video().CellAt(span.row, span.column).attr);
  }
  EXPECT_TRUE(testsupport::StatusRowsUntouched());
}

INSTANTIATE_TEST_SUITE_P(Calls, LocalCopy, ::testing::ValuesIn(kLocalCases),
                         [](const auto &param) { return testsupport::TestName(param.param.name); });

// The text starts on row 22. The first line end moves the cursor to row 23, the last text row, and
// the other two scroll the area, so "mark" goes from row 22 to row 20.
TEST_F(LocalScreen, ThreeLineEndsAtRow22) {
  for (const char *input : {"\r", "x"}) {
    inputText = input;
    DoorPrint("mark", 15, 0, 0, 0, 22, 1, 0, 0, 0, 0);
    // Drops the bytes of the print, so that the next TakeSent holds the line ends alone.
    TakeSent();
    DoorNewLine(3);
    // With "x" in inputText the caller gets two line ends more, 5 for the 3 asked, while the local
    // screen moves by 3 in both rounds.
    const int ends = inputText == "\r" ? 3 : 5;
    std::string expected;
    for (int i = 0; i < ends; ++i)
      expected += "\r\n";
    EXPECT_EQ(TakeSent(), expected) << "inputText " << int(input[0]);
    EXPECT_EQ(cursorRow, 23);
    EXPECT_EQ(cursorColumn, 1);
    EXPECT_EQ(ScreenText(20, 1, 4), "mark") << "the local text area scrolled twice";
    EXPECT_TRUE(testsupport::StatusRowsUntouched());
    // The second round needs an empty text area, and the clear draws the status line again, so the
    // pattern has to be filled in afresh.
    DoorCls(0);
    testsupport::FillStatusRows();
  }
}

// A line end would send bytes and set the column to 1, so an empty TakeSent and column 9 show that
// neither happened.
TEST_F(LocalScreen, LineEndsBelowOneDoNothing) {
  cursorRow = 5;
  cursorColumn = 9;
  DoorNewLine(0);
  DoorNewLine(-3);
  EXPECT_EQ(TakeSent(), "");
  EXPECT_EQ(cursorColumn, 9);
}

TEST_F(LocalScreen, ClearReducesItsArgumentAndClearsBothScreens) {
  // DoorCls writes the reduced colour back into its argument. Up to 31 the low three bits stay, so
  // 20 gives 4 and 31 gives 7. The two values above 31 give 0, although 99 mod 8 would be 3.
  const struct {
    int16_t given, reduced;
  } reductions[] = {{12, 4}, {7, 7}, {0, 0}, {8, 0}, {15, 7}, {20, 4}, {31, 7}, {32, 0}, {99, 0}};
  for (const auto &r : reductions) {
    int16_t colour = r.given;
    DoorCls(colour);
    EXPECT_EQ(colour, r.reduced) << r.given;
  }
  // The caller's bytes exactly: a clear homes the cursor in the same write, for the terminals
  // that do not home on ESC[2J; a caller without colour is cleared in bright white on black.
  const struct {
    CallerTerminal terminal;
    // The colour is numbered as in a screen attribute, the bytes in ANSI order: 12 reduces to 4,
    // red, sent as 41, and 9 reduces to 1, blue, sent as 44.
    int16_t colour;
    std::string bytes;
  } clears[] = {
      {kAnsiColour, 12, "\x1b[1;37;41m\x1b[2J\x1b[H"},
      {kAnsiColour, 0, "\x1b[1;37;40m\x1b[2J\x1b[H"},
      {kAnsiColour, 9, "\x1b[1;37;44m\x1b[2J\x1b[H"},
      {kAnsiNoColour, 12, "\x1b[1;37;40m\x1b[2J\x1b[H"},
      {kPlainTerminal, 12, "\f"},
  };
  // Throws away what the clears of the first loop sent.
  TakeSent();
  for (const auto &clear : clears) {
    UseTerminal(clear.terminal);
    int16_t colour = clear.colour;
    DoorCls(colour);
    EXPECT_EQ(TakeSent(), clear.bytes) << clear.colour;
  }
  // The local screen takes the colour even when the caller's terminal has none: 12 reduces to 4,
  // and bright white on it is 0x4F.
  for (const CallerTerminal &terminal : {kAnsiColour, kPlainTerminal}) {
    UseTerminal(terminal);
    DoorPrint("old text", 15, 0, 0, 0, 9, 9, 0, 0, 0, 0);
    TakeSent();
    int16_t colour = 12;
    DoorCls(colour);
    TakeSent();
    EXPECT_TRUE(SpanHasAttribute(9, 1, 80, 0x4F));
    EXPECT_EQ(ScreenText(9, 9, 8), std::string(8, ' '));
    EXPECT_TRUE(SpanHasAttribute(23, 1, 80, 0x4F));
    EXPECT_EQ(platform::Video().CellAt(24, 1).attr, 0x4E) << "the status line is drawn again";
    EXPECT_EQ(cursorRow, 1);
    EXPECT_EQ(cursorColumn, 1);
  }
}

TEST_F(LocalScreen, ClearToEndOfLineOnBothScreens) {
  DoorPrint(std::string(80, 'x'), 15, 0, 0, 0, 5, 1, 0, 0, 0, 0);
  TakeSent();
  // The last argument is the background: 1 with bright white gives 0x1F locally and 1;37;44 for
  // the caller.
  DoorClearToEol(5, 10, 1);
  const std::string position = At(5, 10) + Sgr("0;30;40") + kReset;
  // The position is sent again after the erase, so both cursors end at the start of the cleared
  // part.
  EXPECT_EQ(TakeSent(), position + Sgr("1;37;44") + "\x1b[0K" + position);
  EXPECT_EQ(ScreenText(5, 1, 9), std::string(9, 'x'));
  // Columns 10 to 80 are 80 - 10 + 1 = 71 cells; the nine before them must survive.
  EXPECT_EQ(ScreenText(5, 10, 71), std::string(71, ' '));
  EXPECT_TRUE(SpanHasAttribute(5, 10, 71, 0x1F));
  EXPECT_EQ(cursorRow, 5);
  EXPECT_EQ(cursorColumn, 10);
  EXPECT_EQ(platform::Video().RowText(6), std::string(80, ' ')) << "no line end locally";
}

// Unlike the call above, which leaves the cursor at the cleared column, this one returns to 7,3,
// and the video cursor must agree with the two state variables.
TEST_F(LocalScreen, ClearToEndOfLineInALocalCallKeepsTheCursor) {
  UseTerminal({-1, -1, 1, -1});
  cursorRow = 7;
  cursorColumn = 3;
  DoorClearToEol(9, 5, 0);
  EXPECT_EQ(TakeSent(), "");
  EXPECT_EQ(cursorRow, 7);
  EXPECT_EQ(cursorColumn, 3);
  EXPECT_EQ(platform::Video().CursorRow(), 7);
  EXPECT_EQ(platform::Video().CursorColumn(), 3);
}

TEST_F(LocalScreen, ClearToEndOfLineOutsideTheTextAreaDoesNothing) {
  // One step past each edge: row 24 is the first status row, and rows and columns start at 1.
  for (auto [row, column] : {std::pair{24, 1}, {0, 1}, {5, 0}, {5, 81}}) {
    DoorClearToEol(static_cast<int16_t>(row), static_cast<int16_t>(column), 4);
    EXPECT_EQ(TakeSent(), "") << row << "," << column;
  }
  EXPECT_TRUE(testsupport::StatusRowsUntouched());
  // Two of the calls name row 5, so a wrongly accepted column would show there as background 4.
  EXPECT_TRUE(SpanHasAttribute(5, 1, 80, 0x07));
}

TEST_F(LocalScreen, SavedScreenHoldsEveryCellAsCharacterAndAttribute) {
  platform::Video().WriteCell(1, 1, 'A', 0x1E);
  platform::Video().WriteCell(25, 80, 'Z', 0xF0);
  // 25 rows of 80 words. No cell written by this test packs to -1, so a word left unwritten shows.
  std::vector<int16_t> buffer(2000, -1);
  SaveLocalScreen(buffer.data(), 0, 1);
  // The attribute is the high byte and the character the low one: 0x1E and 'A', 0x41, make 0x1E41.
  EXPECT_EQ(buffer[0], 0x1E41);
  // 0xF05A is negative as an int16_t, so it is compared unsigned.
  EXPECT_EQ(static_cast<uint16_t>(buffer[1999]), 0xF05A);
  // Row r, column c is word (r - 1) * 80 + c - 1, which makes 80 * 23 the first cell of row 24.
  EXPECT_EQ(buffer[80 * 23], static_cast<int16_t>(platform::Video().CellAt(24, 1).ch | 0x7000));
}

} // namespace
