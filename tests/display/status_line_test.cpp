// The status line on rows 24 and 25, cell by cell, for reference callers in both layouts, and the
// time counters it brings up to date.
#include "display/status_line.h"
#include "dropfile/drop_info.h"
#include "platform/video_memory.h"
#include "state/state.h"
#include "support/display_call.h"
#include "support/screen.h"
#include "support/test_names.h"

#include <gtest/gtest.h>

namespace {

// Draws the status line for a fixed reference caller at a fixed time and reads the result back
// from video memory, as text for the fields and as attributes for the colours. The field cases
// each change a little of that caller and compare one stretch of a row, so their numbers build on
// the values set in the fixture. The remaining tests cover the time counters, the cursor, the key
// help and what happens with the local display turned off.
constexpr uint8_t kBar = 0x70;  // black on light grey
constexpr uint8_t kNode = 0x4E; // yellow on red
constexpr uint8_t kFlag = 0xF0; // blinking black on light grey

// An 80-column row of blanks with texts at their columns.
struct Row {
  std::string text = std::string(80, ' ');
  // Columns count from 1, as on the screen. Text that fits replaces blanks and leaves the row at
  // 80 characters; text running past the end makes it longer, and the comparison then fails.
  Row &At(int column, const std::string &part) {
    text.replace(static_cast<size_t>(column - 1), part.size(), part);
    return *this;
  }
};

class StatusLine : public testsupport::DisplayCallTest {
protected:
  // The base class goes first so that nothing it sets up overwrites the caller. With the clock at
  // minute 630 the caller has used 630-540 = 90 minutes, 630-620 = 10 of them in the door, and
  // 60-10 = 50 are left.
  void SetUp() override {
    DisplayCallTest::SetUp();
    clock.Set({2026, 12, 23, 10, 30, 0}); // minute of the day 630
    doorName = "Askwell";
    doorVersion = " v2.0";
    DropInfo.nodeNumber = 7;
    DropInfo.baudRate = "38400";
    DropInfo.errorCorrecting = -1;
    DropInfo.userName = "Jane Caller";
    DropInfo.logonTime = "09:00";
    DropInfo.logonMinute = 540;
    DropInfo.doorStartMinute = 620;
    DropInfo.minutesLeft = 60;
    DropInfo.lastCallDate = "11-02-26";
    DropInfo.securityLevel = 30;
    DropInfo.timesOn = 17;
    DropInfo.uploads = 4;
    DropInfo.downloads = 12;
    DropInfo.pcbSysopFlag = "S";
    // Kind 3 does not show the sysop flag, so the "S" above must stay off the screen until a case
    // changes the kind.
    DropFileKind = 3;
  }
  static std::string Text(int row) { return platform::Video().RowText(row); }
  static uint8_t Attr(int row, int column) { return platform::Video().CellAt(row, column).attr; }
};

TEST_F(StatusLine, NormalLayoutOfAReferenceCaller) {
  DrawStatusLine();
  EXPECT_EQ(Text(24), Row{}
                          .At(1, "7 (38400E) Jane Caller")
                          .At(33, "Askwell v2.0")
                          .At(71, " 90")
                          .At(75, "09:00")
                          .text);
  // The level's change shows as 0 because no base level has been taken. The "G" gives way to "A"
  // when the caller has no ANSI.
  EXPECT_EQ(Text(25), Row{}
                          .At(1, "G (11-02-26)")
                          .At(15, "Sec(0)=30")
                          .At(27, "Times On=17  Up:Dn=4:12")
                          .At(60, "HOME=Help")
                          .At(71, " 50")
                          .At(75, "10:30")
                          .text);
  EXPECT_EQ(Attr(24, 1), kNode);
  EXPECT_EQ(Attr(24, 2), kNode);
  for (int column = 3; column <= 80; ++column)
    EXPECT_EQ(Attr(24, column), kBar) << column;
  EXPECT_TRUE(testsupport::SpanHasAttribute(25, 1, 80, kBar));
  EXPECT_EQ(statusHelpShown, 0);
}

// `arrange` runs after the fixture has set its caller and before the drawing. Only as many cells
// as `text` has are compared, so blanks at its edges are checked too.
struct FieldCase {
  std::string name;
  void (*arrange)();
  int row, column;
  std::string text;
};

// Adding 1440 puts the logon on the day before: 630-999+1440 is minute 1071, and counting from
// there to 630 across midnight gives 999. A fourth digit grows to the left, into column 70. The
// 30-letter name ends in column 41, so the title moves from 33 to 44 to keep two blanks.
const FieldCase kFieldCases[] = {
    {"node 12 takes two digits", [] { DropInfo.nodeNumber = 12; }, 24, 1, "12(38400E)"},
    {"no E in a local call", [] { DropInfo.localMode = 1; }, 24, 3, "(38400) Jane"},
    {"no E without error correction", [] { DropInfo.errorCorrecting = 0; }, 24, 3, "(38400) Jane"},
    {"minutes used 999 at column 71", [] { DropInfo.logonMinute = 630 - 999 + 1440; }, 24, 70,
     " 999 "},
    {"minutes used 1000 at column 70", [] { DropInfo.logonMinute = 630 - 1000 + 1440; }, 24, 70,
     "1000 "},
    {"a long name pushes the title two on", [] { DropInfo.userName = std::string(30, 'N'); }, 24,
     41, "N  Askwell v2.0"},
    {"times on 5", [] { DropInfo.timesOn = 5; }, 25, 27, "Times On= 5   Up:Dn"},
    {"times on 123", [] { DropInfo.timesOn = 123; }, 25, 27, "Times On=123  Up:Dn"},
    {"times on 1234", [] { DropInfo.timesOn = 1234; }, 25, 27, "Times On=1,234  Up:Dn"},
    {"times on 12345", [] { DropInfo.timesOn = 12345; }, 25, 27, "Times On=12,345  Up:Dn"},
    {"the sysop's change of level in Sec(n)",
     [] {
       // Once a base is taken, the bracket shows the level less the base: 30-20 = 10.
       statusLevelBaseTaken = 1;
       statusLevelBase = 20;
     },
     25, 15, "Sec(10)=30  Times On="},
    {"Sec(n)=level ending in column 26 stays whole",
     [] {
       // "Sec(10)=9990" is twelve characters, columns 15 to 26, and so just reaches the "Times On"
       // in column 27.
       statusLevelBaseTaken = 1;
       statusLevelBase = 9980;
       DropInfo.securityLevel = 9990;
     },
     25, 15, "Sec(10)=9990Times On="},
    {"a lowered level as wide",
     [] {
       // 9990-9995 = -5, and the minus sign takes as much room as a second digit.
       statusLevelBaseTaken = 1;
       statusLevelBase = 9995;
       DropInfo.securityLevel = 9990;
     },
     25, 15, "Sec(-5)=9990Times On="},
    {"one column more gives Sec=level",
     [] {
       // The change of 100 would need thirteen characters and run into column 27, so the bracket
       // is left out.
       statusLevelBaseTaken = 1;
       statusLevelBase = 9890;
       DropInfo.securityLevel = 9990;
     },
     25, 15, "Sec=9990    Times On="},
    {"A for a caller without ANSI", [] { DropInfo.ansiTerminal = 0; }, 25, 1, "A "},
    {"time left never below 0", [] { DropInfo.minutesLeft = 5; }, 25, 70, "   0 "},
    {"time given by the sysop", [] { DropInfo.timeAdjust = -1000; }, 25, 70, "1050 "},
    {"PCBOARD.SYS shows the sysop flag", [] { DropFileKind = 1; }, 24, 71, " 90S09:00"},
    {"USERS.SYS shows the sysop flag", [] { DropFileKind = 2; }, 24, 71, " 90S09:00"},
    {"other kinds do not", [] { DropFileKind = 4; }, 24, 71, " 90 09:00"},
    {"a local run does not", [] { DropFileKind = 0; }, 24, 71, " 90 09:00"},
};

class StatusField : public StatusLine, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(StatusField, Shows) {
  const FieldCase &c = GetParam();
  c.arrange();
  DrawStatusLine();
  EXPECT_EQ(Text(c.row).substr(static_cast<size_t>(c.column - 1), c.text.size()), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusField, ::testing::ValuesIn(kFieldCases),
                         [](const auto &param) { return testsupport::TestName(param.param.name); });

TEST_F(StatusLine, TheSysopFlagBlinksBlackOnGrey) {
  DropFileKind = 1;
  DrawStatusLine();
  EXPECT_EQ(Attr(24, 74), kFlag);
  EXPECT_EQ(Attr(24, 75), kBar);
}

TEST_F(StatusLine, TimeCountersAcrossMidnight) {
  clock.Set({2026, 12, 24, 0, 10, 0});
  // At ten past midnight the plain difference is negative, so a day is added: 10-1430+1440 = 20
  // minutes in the door and 10-1420+1440 = 30 used. 60-20 leaves 40.
  DropInfo.doorStartMinute = 1430; // 23:50
  DropInfo.logonMinute = 1420;
  DrawStatusLine();
  EXPECT_EQ(DropInfo.minutesInDoor, 20);
  EXPECT_EQ(DropInfo.minutesUsed, 30);
  EXPECT_EQ(DropInfo.timeLeft, 40);
  EXPECT_EQ(Text(25).substr(69, 4), "  40");
}

TEST_F(StatusLine, WithoutTheLocalDisplayOnlyTheCountersChange) {
  // Fills the rows with known content beforehand, so that any drawing would show.
  testsupport::FillStatusRows();
  DropInfo.localDisplay = 0;
  DropInfo.minutesLeft = 30;
  // 45 minutes in the door against 30 allowed would leave -15, which is held at 0.
  DropInfo.doorStartMinute = 630 - 45;
  DrawStatusLine();
  EXPECT_EQ(DropInfo.minutesInDoor, 45);
  EXPECT_EQ(DropInfo.timeLeft, 0);
  EXPECT_TRUE(testsupport::StatusRowsUntouched());
}

// Drawing reaches rows below the text window, so afterwards the window must again be rows 1 to 23
// and the cursor back where cursorRow and cursorColumn put it.
TEST_F(StatusLine, LeavesTheTextAreaAndTheCursorAsOrdinaryOutputHasThem) {
  cursorRow = 5;
  cursorColumn = 9;
  DrawStatusLine();
  const platform::VideoMemory &video = platform::Video();
  EXPECT_EQ(video.WindowTop(), 1);
  EXPECT_EQ(video.WindowBottom(), 23);
  EXPECT_EQ(video.CursorRow(), 5);
  EXPECT_EQ(video.CursorColumn(), 9);
  EXPECT_TRUE(video.CursorVisible());
}

TEST_F(StatusLine, KeyHelpForPcboardKindsAndTheOthersAndBackWithTheSecondHome) {
  const std::string bottom =
      "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  F9=Display  F10=Chat ";
  DropInfo.printerOn = -1;
  DropInfo.pageBell = 1; // only -1 shows as on
  DropInfo.callerAlarm = -1;
  const struct {
    int16_t kind;
    std::string top;
  } cases[] = {
      {1, "7 ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
          "\x1b = Level- "},
      {2, "7 ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   "
          "\x1b = Level- "},
      {3, "7  \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
          "\x1b = Subtract Level  "},
  };
  for (const auto &c : cases) {
    DropFileKind = c.kind;
    DrawStatusLine();
    // Kept so that the second toggle can be shown to bring back the same bottom row.
    const std::string normal = Text(25);
    ToggleStatusHelp();
    EXPECT_EQ(statusHelpShown, 1);
    EXPECT_EQ(Text(24), c.top) << c.kind;
    EXPECT_EQ(Text(25), bottom);
    EXPECT_EQ(Attr(24, 1), kNode);
    EXPECT_TRUE(testsupport::SpanHasAttribute(24, 3, 78, kBar));
    EXPECT_TRUE(testsupport::SpanHasAttribute(25, 1, 80, kBar));
    ToggleStatusHelp();
    EXPECT_EQ(statusHelpShown, 0);
    EXPECT_EQ(Text(25), normal);
  }
}

// The flag must turn even when nothing can be drawn, while both rows keep their filling through
// both toggles.
TEST_F(StatusLine, KeyHelpWithoutTheLocalDisplayOnlyTurnsTheFlag) {
  testsupport::FillStatusRows();
  DropInfo.localDisplay = 0;
  ToggleStatusHelp();
  EXPECT_EQ(statusHelpShown, 1);
  ToggleStatusHelp();
  EXPECT_EQ(statusHelpShown, 0);
  EXPECT_TRUE(testsupport::StatusRowsUntouched());
}

} // namespace
