// The key level: key codes, the non-waiting key poll with its remote intake step and input gate,
// and the input purge.
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "platform/keyboard.h"
#include "state/state.h"
#include "support/door_fixture.h"
#include "support/input_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeyCode, FirstTwoBytesAsALittleEndianWord) {
  const struct {
    std::string key;
    int16_t code;
  } cases[] = {
      {"", 0},
      {std::string(1, '\0'), 0},
      {"H", 72},
      {"\r", 13},
      {"\xe9", 233},
      {testsupport::KeyNamed("UP"), 18432},
      {testsupport::KeyNamed("ALT-X"), 11520},
      {testsupport::KeyNamed("CTRL-RIGHT"), 29696},
      {"ab", static_cast<int16_t>('a' + 256 * 'b')},
      {"\xff\xff", -1}, // a signed word
  };
  for (const auto &c : cases) {
    std::string key = c.key;
    KeyCode(key);
    EXPECT_EQ(lastKeyCode, c.code) << testing::PrintToString(c.key);
  }
}

struct GetKeyCase {
  const char *name;
  bool remote;
  int16_t fossil;
  std::string callerBytes; // already waiting on the line
  std::string localKey;    // waiting at the local keyboard
  std::string got;
  bool gateClosed = false;
};

// DoorGetKey never waits: one look at the line (none in a LOCAL run), at the local keyboard only
// in a LOCAL run, and nothing at all delivered through a closed gate.
TEST(DoorGetKey, TakesOneKeyFromWhereTheCallIs) {
  const std::string up = testsupport::KeyNamed("UP");
  const GetKeyCase cases[] = {
      {"nothing anywhere", true, 0, "", "", ""},
      {"a caller's byte", true, 0, "ab", "", "a"},
      {"the caller's NUL is nothing", true, 0, std::string(1, '\0'), "", ""},
      {"an asterisk on a serial line", true, 0, "*", "", "*"},
      {"an asterisk on the standard-I/O line is dropped", true, 1, "*", "", ""},
      {"with a caller on line the local keyboard is not read", true, 0, "", "x", ""},
      {"a LOCAL run reads the keyboard", false, 0, "", "x", "x"},
      {"a LOCAL run gives extended keys whole", false, 0, "", up, up},
      {"a LOCAL run never reads the line", false, 0, "z", "", ""},
      {"a closed gate delivers nothing", true, 0, "q", "", "", true},
  };
  for (const GetKeyCase &c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DoorFixture door;
    testsupport::CallSetup setup;
    setup.remote = c.remote;
    fossilMode = c.fossil;
    testsupport::BeginCall(door, setup);
    door.line.Feed(c.callerBytes);
    if (!c.localKey.empty())
      door.keys.Push(c.localKey);
    if (c.gateClosed) {
      doorStarted = 0;
      callEnded = 1;
    }
    EXPECT_EQ(door.Run(DoorGetKey), std::nullopt);
    EXPECT_EQ(inputText, c.got);
    EXPECT_EQ(door.keys.Pending(), c.localKey.empty() || !c.got.empty() ? 0u : 1u);
  }
}

TEST(DoorGetKey, DoesNotTouchTheInactivityClock) {
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  lastKeyTime = 100;
  door.line.Feed("a");
  door.Run(DoorGetKey);
  EXPECT_EQ(inputText, "a");
  EXPECT_EQ(lastKeyTime, 100);
  EXPECT_EQ(door.TakeSent(), "") << "no echo";
}

TEST(DoorGetKey, ALostCarrierEndsTheCall) {
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  door.line.SetCarrier(false);
  EXPECT_EQ(door.Run(DoorGetKey), 0);
  EXPECT_EQ(door.ScreenRow(10).substr(19), "Carrier lost ... Loading Test BBS");
}

TEST(DoorPurgeInput, ModeOnePortTwoKeyboardOtherBoth) {
  const struct {
    int16_t mode;
    bool lineEmptied, keyboardEmptied;
  } cases[] = {{1, true, false}, {2, false, true}, {0, true, true}, {3, true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    testsupport::DoorFixture door;
    testsupport::BeginCall(door);
    door.line.Feed("abc");
    door.keys.Push("x");
    int16_t mode = c.mode;
    door.Run([&] { DoorPurgeInput(mode); });
    door.Run(DoorGetKey);
    EXPECT_EQ(inputText, c.lineEmptied ? "" : "a");
    EXPECT_EQ(door.keys.Pending(), c.keyboardEmptied ? 0u : 1u);
  }
}

// An asterisk the standard-I/O line drops is no key: the code of the key before it (here the
// sysop's letter H, code 72) must not come round again as the caller's cursor key Up.
TEST(RemoteIntake, ADroppedAsteriskIsNotTheKeyBeforeIt) {
  testsupport::DoorFixture door;
  fossilMode = 1;
  testsupport::BeginCall(door);
  arrowKeyMode = 1;
  testsupport::Schedule(door, "KEY \"H\" PUSH \"**\" TICK 1 PUSH \"b\\r\"");
  EXPECT_EQ(testsupport::RunInput(door, {}), std::nullopt);
  EXPECT_EQ(inputText, "Hb");
}

} // namespace
