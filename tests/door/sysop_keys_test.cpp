// The sysop's hot keys, pressed at the local keyboard while a survey question waits.
#include "support/sysop_call.h"

#include "support/drop_files.h"

#include "display/display.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "platform/video_memory.h"
#include "state/state.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using testsupport::SysopCall;
namespace scan = platform::scan;

// Each test begins with a started call. Keys are queued first and read when the question runs, so
// a test sets its state, queues the keys, and looks at the result after the input has ended.
class SysopKeys : public SysopCall {
protected:
  void SetUp() override { StartCall(); }
  // The keys, then Enter so that the question ends and the test can look.
  std::optional<int> PressThenEnter(std::initializer_list<uint8_t> keys) {
    for (uint8_t key : keys)
      Press(key);
    Type("\r");
    // No value means that the question ended and the call goes on; a number is the exit code of a
    // call that ended.
    return Ask();
  }
};

TEST_F(SysopKeys, UpTwiceGivesTenMinutesAndTheStatusLineShowsThem) {
  const int before = TimeLeftShown();
  ASSERT_EQ(PressThenEnter({}), std::nullopt);
  // What a bare Enter sends is the measure: with two hot keys before it, the caller must get the
  // same bytes.
  const std::string plainEnter = door.TakeSent();
  cursorRow = 1; // the same question again, at the same place
  ASSERT_EQ(PressThenEnter({scan::kUp, scan::kUp}), std::nullopt);
  // timeAdjust is taken off the time left, so minutes given are negative: two presses of five make
  // -10, and the status line shows 10 more.
  EXPECT_EQ(DropInfo.timeAdjust, -10);
  EXPECT_EQ(TimeLeftShown(), before + 10);
  EXPECT_EQ(inputText, "");
  EXPECT_EQ(door.TakeSent(), plainEnter) << "a hot key sends nothing to the caller";
}

// In mode 0 the arrows change time and level, and the paging and editing keys do nothing. In mode
// 1 those keys take over the changes, and an arrow ends the input with its name as the text. In
// the other modes tried here, the paging and editing keys have no effect.
TEST_F(SysopKeys, ArrowAndEditingKeysByArrowKeyMode) {
  struct Case {
    uint8_t key;
    int16_t mode;
    int timeAdjust;
    int level;
    const char *result; // inputText when the key ends the input itself
  };
  const Case cases[] = {
      {scan::kUp, 0, -5, 0, ""},   {scan::kDown, 0, 5, 0, ""},  {scan::kLeft, 0, 0, -1, ""},
      {scan::kRight, 0, 0, 1, ""}, {scan::kUp, 1, 0, 0, "UP"},  {scan::kRight, 2, 0, 0, "RIGHT"},
      {scan::kPgUp, 0, 0, 0, ""},  {scan::kPgUp, 1, -5, 0, ""}, {scan::kPgUp, 2, 0, 0, ""},
      {scan::kPgUp, -1, 0, 0, ""}, {scan::kPgDn, 1, 5, 0, ""},  {scan::kPgDn, 0, 0, 0, ""},
      {scan::kIns, 1, 0, 1, ""},   {scan::kIns, 3, 0, 0, ""},   {scan::kDel, 1, 0, -1, ""},
      {scan::kDel, 0, 0, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "scan " << int(c.key) << " mode " << c.mode);
    DropInfo.timeAdjust = 0;
    DropInfo.securityLevel = 30;
    arrowKeyMode = c.mode;
    // An arrow that ends the input itself leaves the Enter behind it unread; left there, it would
    // answer the next case before that case's key.
    door.keys.Flush();
    ASSERT_EQ(PressThenEnter({c.key}), std::nullopt);
    EXPECT_EQ(DropInfo.timeAdjust, c.timeAdjust);
    EXPECT_EQ(DropInfo.securityLevel, 30 + c.level);
    EXPECT_EQ(inputText, c.result);
  }
}

TEST_F(SysopKeys, LevelChangeShowsOnTheStatusLine) {
  DropInfo.securityLevel = 30;
  ASSERT_EQ(PressThenEnter({scan::kRight, scan::kRight}), std::nullopt);
  EXPECT_NE(StatusRow(25).find(")=32"), std::string::npos) << StatusRow(25);
}

// The flags hold -1 for on and 0 for off. Both first values are tried, and each key is pressed
// twice to see the way there and back.
TEST_F(SysopKeys, FlagKeysToggleAndShowTheKeyHelp) {
  struct Case {
    uint8_t key;
    int16_t *flag;
    // Counted from 1, so the checks take one off for substr.
    size_t column; // of the Y/N mark on row 25
  };
  const Case cases[] = {
      {scan::kF3, &DropInfo.printerOn, 12},
      {scan::kF4, &DropInfo.pageBell, 24},
      {scan::kF7, &DropInfo.callerAlarm, 47},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "scan " << int(c.key));
    for (int16_t first : {int16_t{-1}, int16_t{0}}) {
      *c.flag = first;
      ASSERT_EQ(PressThenEnter({c.key}), std::nullopt);
      EXPECT_EQ(*c.flag, first == -1 ? 0 : -1);
      EXPECT_EQ(statusHelpShown, 1);
      EXPECT_EQ(StatusRow(25).substr(c.column - 1, 1), first == -1 ? "N" : "Y") << StatusRow(25);
      ASSERT_EQ(PressThenEnter({c.key}), std::nullopt);
      EXPECT_EQ(*c.flag, first) << "twice gives the first value back";
      EXPECT_EQ(statusHelpShown, 1) << "and the key help stays on";
      EXPECT_EQ(StatusRow(25).substr(c.column - 1, 1), first == -1 ? "Y" : "N") << StatusRow(25);
    }
  }
}

// The toggle compares with -1 and does not test for nonzero: 1 counts as off and becomes -1, not
// 0.
TEST_F(SysopKeys, AnyFlagValueOtherThanMinusOneTogglesOn) {
  DropInfo.printerOn = 1;
  ASSERT_EQ(PressThenEnter({scan::kF3}), std::nullopt);
  EXPECT_EQ(DropInfo.printerOn, -1);
}

TEST_F(SysopKeys, HomeSwitchesBetweenStatusAndKeyHelp) {
  // Off the half-minute: each input refreshes the status line once in a second divisible by 30.
  door.clock.AdvanceSeconds(1);
  // The whole row is kept, so the second Home has to bring back exactly the same status text.
  const std::string status = StatusRow(25);
  ASSERT_EQ(PressThenEnter({scan::kHome}), std::nullopt);
  EXPECT_EQ(statusHelpShown, 1);
  EXPECT_NE(StatusRow(25).find("F10=Chat"), std::string::npos) << StatusRow(25);
  ASSERT_EQ(PressThenEnter({scan::kHome}), std::nullopt);
  EXPECT_EQ(statusHelpShown, 0);
  EXPECT_EQ(StatusRow(25), status);
}

// Each key sets its own letter, or clears the flag to a blank when that letter is already there.
// Alt-N on "X" therefore gives "N" at once, and a second Alt-N gives " ".
TEST_F(SysopKeys, PcbSysopFlagOnAPcboardCall) {
  DropFileKind = 1;
  DropInfo.pcbSysopFlag = " ";
  struct Step {
    uint8_t key;
    const char *flag;
  };
  const Step steps[] = {{scan::kAltX, "X"}, {scan::kAltN, "N"}, {scan::kAltN, " "},
                        {scan::kAltN, "N"}, {scan::kAltX, "X"}, {scan::kAltX, " "}};
  for (const Step &s : steps) {
    ASSERT_EQ(PressThenEnter({s.key}), std::nullopt);
    EXPECT_EQ(DropInfo.pcbSysopFlag, s.flag);
    EXPECT_EQ(platform::Video().RowText(24).substr(73, 1), s.flag) << "column 74 shows it";
  }
}

TEST_F(SysopKeys, PcbSysopFlagKeysOnADoorSysCallOnlyRedrawTheStatusLine) {
  DropInfo.pcbSysopFlag = " ";
  door.clock.AdvanceSeconds(1); // off the half-minute refresh, so only the key redraws
  for (uint8_t key : {scan::kAltX, scan::kAltN}) {
    // The changed time is visible only after a redraw: the first key must bring the row to 256 + 7
    // = 263 minutes and the second to 270.
    DropInfo.timeAdjust = static_cast<int16_t>(DropInfo.timeAdjust - 7); // counted, not yet shown
    // The generation before the key, against which RowChangedSince tells whether row 24 was
    // written again.
    const uint64_t before = platform::Video().Generation();
    ASSERT_EQ(PressThenEnter({key}), std::nullopt);
    EXPECT_EQ(DropInfo.pcbSysopFlag, " ");
    EXPECT_TRUE(platform::Video().RowChangedSince(24, before));
    EXPECT_EQ(TimeLeftShown(), 256 - DropInfo.timeAdjust);
  }
}

TEST_F(SysopKeys, F8EndsTheCallWithTheNormalFarewell) {
  // Up gives five minutes before F8 ends the call from inside the input, so no Enter is needed and
  // Ask returns the exit code.
  Press(scan::kUp);
  Press(scan::kF8);
  EXPECT_EQ(Ask(), 0);
  const std::string sent = door.TakeSent();
  EXPECT_NE(sent.find("Thank you for using "), std::string::npos) << sent;
  EXPECT_NE(sent.find("reloads."), std::string::npos) << sent;
  const auto lines = testsupport::SplitLines(door.Read("DOOR.SYS"));
  ASSERT_GT(lines.size(), 18U);
  // 256 minutes at the start and five given make 261.
  EXPECT_EQ(lines[18], "261") << "written back with the five minutes given";
}

// Text printed before the screen went off or while it was off does not come back when it is
// switched on: rows 1 to 23 stay blank and unwritten, and only rows 24 and 25 are drawn.
TEST_F(SysopKeys, F9OffClearsTheLocalScreenAndOnRepaintsOnlyTheStatusRows) {
  DoorPrint("Question one?", 14, 0, 0, 0, 5, 1, 0, 0, 0, 0);
  door.TakeSent();
  ASSERT_EQ(PressThenEnter({scan::kF9}), std::nullopt);
  EXPECT_EQ(DropInfo.localDisplay, 0);
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(door.ScreenRow(row), "") << "row " << row;
  EXPECT_FALSE(platform::Video().CursorVisible());

  // The caller's side must not depend on the local display: the text is sent although row 7 stays
  // blank.
  DoorPrint("Question two?", 14, 0, 0, 0, 7, 1, 0, 0, 0, 0);
  EXPECT_EQ(door.ScreenRow(7), "") << "nothing reaches the local screen while it is off";
  EXPECT_NE(door.TakeSent().find("Question two?"), std::string::npos);

  const uint64_t before = platform::Video().Generation();
  Press(scan::kF9);
  Type("\r");
  ASSERT_EQ(door.Run([] { DoorInput(80, 0, 14, 0, 0, "", 0, 0, 0, 0, 0); }), std::nullopt);
  EXPECT_EQ(DropInfo.localDisplay, -1);
  for (int row = 1; row <= 23; ++row) {
    EXPECT_FALSE(platform::Video().RowChangedSince(row, before)) << "row " << row;
    EXPECT_EQ(door.ScreenRow(row), "") << "row " << row;
  }
  EXPECT_TRUE(platform::Video().RowChangedSince(24, before));
  EXPECT_TRUE(platform::Video().RowChangedSince(25, before));
  EXPECT_NE(StatusRow(24).find("Askwell v2.0"), std::string::npos) << StatusRow(24);
  // The last cell of the row has the status colours, black on light grey, so the row is filled to
  // its end.
  EXPECT_EQ(platform::Video().CellAt(25, 80).attr, 0x70);
  // The window ends above the two status rows, so scrolling text does not move them.
  EXPECT_EQ(platform::Video().WindowBottom(), 23);
  EXPECT_TRUE(platform::Video().CursorVisible());
}

TEST_F(SysopKeys, CtrlRightShowsTheAuthorLocallyOnly) {
  Type("ab");
  Press(scan::kCtrlRight);
  Type("c\r");
  // Prints no text and only puts the cursor at row 9, column 4, away from row 1 where the author
  // text goes. The answer therefore starts at index 3 of the row.
  DoorPrint("", 15, 0, 0, 0, 9, 4, 0, 0, 0, 0);
  door.TakeSent();
  ASSERT_EQ(Ask(), std::nullopt);
  EXPECT_EQ(door.ScreenRow(1).substr(0, doorAuthor.size()), doorAuthor);
  EXPECT_EQ(inputText, "abc");
  EXPECT_EQ(door.ScreenRow(9).substr(3), "abc") << "the input went on where it was";
  EXPECT_EQ(door.TakeSent().find("Written by"), std::string::npos);
}

TEST_F(SysopKeys, CtrlRightWithTheLocalDisplayOff) {
  // The author text does not follow this flag: it appears on row 1 even with the local display
  // off.
  DropInfo.localDisplay = 0;
  Press(scan::kCtrlRight);
  Type("\r");
  ASSERT_EQ(Ask(), std::nullopt);
  EXPECT_EQ(door.ScreenRow(1).substr(0, doorAuthor.size()), doorAuthor);
}

TEST_F(SysopKeys, BackspaceAfterTheAuthorTextErasesInTheInput) {
  DoorPrint("", 15, 0, 0, 0, 9, 1, 0, 0, 0, 0);
  Type("xy");
  Press(scan::kCtrlRight);
  // The backspace must work at the place of the input and not behind the author text: "xy" becomes
  // "x" on row 9, and row 1 stays whole.
  Type("\b\r");
  ASSERT_EQ(Ask(), std::nullopt);
  EXPECT_EQ(inputText, "x");
  EXPECT_EQ(door.ScreenRow(9), "x");
  EXPECT_EQ(door.ScreenRow(1).substr(0, doorAuthor.size()), doorAuthor);
}

// The keys without effect stand between "a" and "b", so an input that they ended, cleared or added
// to would not give "ab".
TEST_F(SysopKeys, EscapeOutsideAChatAndKeysWithoutARowDoNothing) {
  Type("a\x1B");
  Press(0x3B); // F1
  Press(0x4F); // End
  Type("b\r");
  ASSERT_EQ(Ask(), std::nullopt);
  EXPECT_EQ(inputText, "ab");
  EXPECT_EQ(DropInfo.timeAdjust, 0);
  EXPECT_EQ(chatActive, 0);
}

// Without a sysop console there is no terminal for a shell: F5 must not reach the caller at all,
// neither a message nor a redraw nor a changed input.
TEST_F(SysopKeys, ShellKeyWithoutASysopConsoleDoesNothing) {
  // All that a key press could disturb: the bytes sent, the answer, the whole screen page and the
  // cursor. The page is a copy, since the second answer draws over the first.
  struct Outcome {
    std::string sent, text;
    std::array<uint8_t, platform::VideoMemory::kPageBytes> screen;
    int16_t row, column;
  };
  auto answer = [this](bool pressShell) {
    // Prints the question at the same place for both answers, so that the screens and cursor
    // positions can be compared directly.
    DoorPrint("Question?", 14, 0, 0, 0, 5, 1, 1, 0, 0, 0);
    door.TakeSent();
    Type("ab");
    // F5 comes in the middle of the answer, where a restarted or shortened input would change the
    // text.
    if (pressShell)
      Press(scan::kF5);
    Type("c\r");
    EXPECT_EQ(Ask(), std::nullopt);
    return Outcome{door.TakeSent(), inputText, platform::Video().CopyPage(), cursorRow,
                   cursorColumn};
  };
  door.clock.AdvanceSeconds(1); // off the half-minute refresh, so both answers draw the same
  // The run without F5 is the measure for the one with it; the two differ in nothing but that key.
  const Outcome plain = answer(false);
  const Outcome shell = answer(true);
  EXPECT_EQ(shell.text, "abc");
  EXPECT_EQ(shell.sent, plain.sent);
  EXPECT_TRUE(shell.screen == plain.screen);
  EXPECT_EQ(shell.row, plain.row);
  EXPECT_EQ(shell.column, plain.column);
}

} // namespace
