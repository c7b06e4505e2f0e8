// DoorTimeCheck as the line input runs it: the keyboard timeout with its message, the caller's
// time running out, midnight, and the port resets of an idle line.
#include "display/serial.h"
#include "door/hatchway.h"
#include "door/sysop_key_table.h"
#include "dropfile/drop_info.h"
#include "platform/video_memory.h"
#include "state/state.h"
#include "support/door_fixture.h"
#include "support/input_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

using testsupport::ClockSecond;

// One keyboardTimeout setting in seconds, the minutes its message shows, and the limit in seconds
// that really applies.
struct TimeoutCase {
  const char *name;
  int16_t keyboardTimeout;
  const char *shown;
  int32_t limit; // the timeout ends the call once idle passes this
};

class KeyboardTimeout : public ::testing::TestWithParam<TimeoutCase> {};

// The script is empty, so nobody types and the input can only end by the timeout, with exit code
// 0. The last check sees that a setting of 0 or 59 has been replaced by 300 in keyboardTimeout
// itself.
TEST_P(KeyboardTimeout, EndsTheCallWithItsMessageAndABell) {
  const TimeoutCase &c = GetParam();
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  keyboardTimeout = c.keyboardTimeout;
  int32_t start = ClockSecond(door);
  EXPECT_EQ(testsupport::RunInput(door, {}), 0);
  std::string message =
      std::string("\r\n\r\nKeyboard timeout after ") + c.shown + " minutes . . .\a\r\n";
  EXPECT_NE(door.TakeSent().find(message), std::string::npos);
  // The message comes one second past the limit, then a pause of three seconds of the PC timer.
  int32_t ended = ClockSecond(door) - start;
  // With a limit of 60 the call ends 63 or 64 seconds after the start. The spread of one is there
  // because whole-second readings can show a three-second pause as two.
  EXPECT_GE(ended, c.limit + 1 + 2);
  EXPECT_LE(ended, c.limit + 1 + 3);
  EXPECT_EQ(keyboardTimeout, c.limit);
}

// The shown minutes are the whole minutes, a point, and the hundredths as a plain number: 65
// seconds are 1.08 minutes and show as "1.8", while 90 seconds show as "1.50".
INSTANTIATE_TEST_SUITE_P(
    Limits, KeyboardTimeout,
    ::testing::Values(TimeoutCase{"ZeroMeansFiveMinutes", 0, "5.0", 300},
                      TimeoutCase{"BelowSixtyMeansFiveMinutes", 59, "5.0", 300},
                      TimeoutCase{"Sixty", 60, "1.0", 60},
                      TimeoutCase{"SixtyFiveShowsHundredthsUnpadded", 65, "1.8", 65},
                      TimeoutCase{"Ninety", 90, "1.50", 90},
                      TimeoutCase{"TenMinutes", 600, "10.0", 600}),
    [](const auto &p) { return std::string(p.param.name); });

struct TimeLeftCase {
  const char *name;
  int16_t minutesLeft;
  bool ends;
};

class TimeLeft : public ::testing::TestWithParam<TimeLeftCase> {};

TEST_P(TimeLeft, BelowTwoMinutesEndsTheCall) {
  const TimeLeftCase &c = GetParam();
  testsupport::DoorFixture door;
  testsupport::CallSetup setup;
  setup.minutesLeft = c.minutesLeft;
  testsupport::BeginCall(door, setup);
  // Takes what the start sent, so that the check below can demand the expiry message as the very
  // first output.
  door.TakeSent();
  // The answer for the case that goes on; without it that input would wait until the keyboard
  // timeout and end with 0 as well.
  testsupport::Schedule(door, "TICK 5 PUSH \"ok\\r\"");
  std::optional<int> code = testsupport::RunInput(door, {});
  std::string sent = door.TakeSent();
  if (c.ends) {
    EXPECT_EQ(code, 0);
    // rfind with position 0 finds the text only at the very start.
    EXPECT_EQ(sent.rfind("\r\nSorry, but your time has expired!\a\r\n", 0), 0u) << sent;
  } else {
    EXPECT_EQ(code, std::nullopt);
    EXPECT_EQ(inputText, "ok");
  }
}

INSTANTIATE_TEST_SUITE_P(Minutes, TimeLeft,
                         ::testing::Values(TimeLeftCase{"TwoGoesOn", 2, false},
                                           TimeLeftCase{"OneEnds", 1, true},
                                           TimeLeftCase{"ZeroEnds", 0, true}),
                         [](const auto &p) { return std::string(p.param.name); });

// The start is second 86370 of the day and the message comes at second 271. Plain subtraction
// gives -86099, which would never pass the limit; with a day added it is 301, one past 300.
TEST(KeyboardTimeoutAcrossMidnight, ACallerIdleFrom235930IsTimedOutAfterMidnight) {
  testsupport::DoorFixture door({1998, 12, 21, 23, 59, 30});
  testsupport::BeginCall(door);
  EXPECT_EQ(testsupport::RunInput(door, {}), 0);
  EXPECT_NE(door.TakeSent().find("Keyboard timeout after 5.0 minutes . . .\a"), std::string::npos);
  // 300 idle seconds end at 00:04:30; the message comes at 00:04:31, the pause follows.
  EXPECT_EQ(door.clock.Now().day, 22);
  // 271 is 4 * 60 + 31. The range is absolute because the second of the day started again at
  // midnight, so a difference from the start would be negative.
  EXPECT_GE(ClockSecond(door), 271 + 2);
  EXPECT_LE(ClockSecond(door), 271 + 3);
}

// The end of summer time sets the clock back an hour: that is not a day of inactivity.
testsupport::DoorFixture *clockOwner = nullptr;
// A key row holds a plain function that takes no arguments, so the fixture is reached through
// clockOwner, which must be set before the key is pressed. The hour is lowered without borrowing
// from the day, so the clock must stand at 1:00 or later.
KeyOutcome SetClockBackAnHour() {
  platform::LocalDateTime now = clockOwner->clock.Now();
  now.hour -= 1;
  clockOwner->clock.Set(now);
  return KeyOutcome::GoOn;
}
// F1 as a key code: scan code 3B in the high byte and no character in the low byte.
constexpr std::array<SysopKeyRow, 1> kClockBackRow{{{0x3B00, nullptr, SetClockBackAnHour}}};

// An hour back makes the idle time about -3600 seconds. Taken for a passed midnight, it would
// become 82800 and end the call at once.
TEST(KeyboardTimeoutClockSetBack, IsNotADayOfInactivity) {
  testsupport::DoorFixture door;
  clockOwner = &door;
  AddSysopKeyRows(kClockBackRow);
  testsupport::BeginCall(door);
  // The answer comes 210 seconds after the start, inside the 300-second limit, so only a wrong
  // reading of the clock can end the call.
  testsupport::Schedule(door, "TICK 10 KEY F1 TICK 200 PUSH \"still here\\r\"");
  std::optional<int> code = testsupport::RunInput(door, {});
  // The rows are shared by the whole process. Taken out here, F1 cannot call the function in a
  // later test, when clockOwner points to a fixture that is gone.
  RemoveSysopKeyRows(kClockBackRow);
  EXPECT_EQ(code, std::nullopt);
  EXPECT_EQ(inputText, "still here");
}

struct ResetCase {
  const char *name;
  bool remote;
  const char *script;
  bool resets;
};

class PortReset : public ::testing::TestWithParam<ResetCase> {};

// A reset closes the line and opens it again, so the "close" events count the resets.
size_t Closes(const testsupport::DoorFixture &door) {
  const auto &events = door.line.Events();
  return static_cast<size_t>(std::count_if(events.begin(), events.end(),
                                           [](const auto &e) { return e.what == "close"; }));
}

TEST_P(PortReset, HappensInTheIdleWindowsOfARemoteCallOnly) {
  const ResetCase &c = GetParam();
  testsupport::DoorFixture door;
  testsupport::CallSetup setup;
  setup.remote = c.remote;
  testsupport::BeginCall(door, setup);
  // The start leaves events of its own; the cases without a reset compare with this count, so not
  // even an event of another kind may be added.
  size_t eventsAtStart = door.line.Events().size();
  testsupport::Schedule(door, c.script);
  EXPECT_EQ(testsupport::RunInput(door, {}), std::nullopt);
  if (!c.resets) {
    EXPECT_EQ(door.line.Events().size(), eventsAtStart);
    return;
  }
  EXPECT_GE(Closes(door), 1u);
  // A reset must leave the call as it was: the line open again, its carrier event enabled, and the
  // call not turned into a local one.
  EXPECT_TRUE(door.line.IsOpen());
  EXPECT_TRUE(SerialCarrierEventEnabled());
  EXPECT_EQ(DropInfo.localMode, 0);
}

// The first window is 50 to 55 idle seconds. A backspace at 45 leaves the idle time running, so 12
// more seconds reach 57 and cross it; an "a" at 45 starts again from zero and gets only to 12.
// With 67 seconds after the "a", the new idle time crosses the window.
INSTANTIATE_TEST_SUITE_P(
    Windows, PortReset,
    ::testing::Values(
        ResetCase{"BeforeTheWindow", true, "TICK 49 PUSH \"\\r\"", false},
        ResetCase{"InTheWindow", true, "TICK 57 PUSH \"\\r\"", true},
        ResetCase{"CallerBackspaceIsNoKeystroke", true,
                  "TICK 45 PUSH \"\\b\" TICK 12 PUSH \"\\r\"", true},
        ResetCase{"PrintableKeyRestartsTheIdleTime", true,
                  "TICK 45 PUSH \"a\" TICK 12 PUSH \"\\r\"", false},
        ResetCase{"SecondWindow", true, "TICK 45 PUSH \"a\" TICK 67 PUSH \"\\r\"", true},
        ResetCase{"NeverInALocalCall", false, "TICK 57 KEY \"\\r\"", false}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(PortResetWindows, EachWindowResetsWhileIdleStaysInside) {
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  // The backspaces do not restart the idle time. They fall at 49, 57 and 109 seconds and Enter at
  // 117, so they lie on both sides of each window.
  testsupport::Schedule(door, "TICK 49 PUSH \"\\b\" TICK 8 PUSH \"\\b\" TICK 52 PUSH \"\\b\" "
                              "TICK 8 PUSH \"\\r\"");
  EXPECT_EQ(testsupport::RunInput(door, {}), std::nullopt);
  // Idle 50 to 55 and 110 to 115, each reset pausing two seconds of the PC timer: a window of
  // six seconds gives at least two resets.
  EXPECT_GE(Closes(door), 4u);
}

TEST(PortResetWindows, AStandardIoLineThatNoLongerAnswersEndsTheCall) {
  testsupport::DoorFixture door;
  fossilMode = 1;
  testsupport::BeginCall(door);
  // Switched off only after the start, so that the call begins normally and the missing answer is
  // met while the line is idle.
  door.line.SetDriverAnswers(false);
  EXPECT_EQ(testsupport::RunInput(door, {}), 0);
  // Exit code 0 alone would not do, since the keyboard timeout ends with it too; the text on row
  // 10 tells the two apart.
  std::string row10 = door.ScreenRow(10);
  EXPECT_NE(row10.find("Fossil driver not initialized!"), std::string::npos) << row10;
}

} // namespace

namespace {

// The inactivity clock starts when it has not been set, and every check puts the local cursor
// where the framework writes.
TEST(TimeCheck, StartsAnUnsetInactivityClockAndPlacesTheLocalCursor) {
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  // 0 stands for a clock that has not been set; the check replaces it with the current second of
  // the day.
  int32_t lastKey = 0;
  // The framework's own cursor position is changed without touching the screen, so the video
  // cursor can get to 7, 33 only through the check.
  cursorRow = 7;
  cursorColumn = 33;
  EXPECT_EQ(door.Run([&] { DoorTimeCheck(lastKey); }), std::nullopt);
  EXPECT_EQ(lastKey, ClockSecond(door));
  EXPECT_EQ(platform::Video().CursorRow(), 7);
  EXPECT_EQ(platform::Video().CursorColumn(), 33);
}

} // namespace
