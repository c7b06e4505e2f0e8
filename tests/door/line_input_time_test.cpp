// DoorInput against the clock: its own time limit, the status refresh at :00 and :30, and the
// idle loop that sleeps until something can fall due.
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "state/state.h"
#include "support/door_fixture.h"
#include "support/input_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::ClockSecond;
using testsupport::InputArgs;

InputArgs WithLimit(int16_t seconds) {
  InputArgs args;
  args.timeLimit = seconds;
  return args;
}

// A key every 10 seconds for longer than the limit.
std::string TypingFor(int seconds) {
  std::string script;
  for (int t = 10; t <= seconds; t += 10)
    script += "TICK 10 PUSH \"a\" ";
  return script;
}

struct LimitCase {
  const char *name;
  platform::LocalDateTime start;
  int16_t timeLimit;
};

class LineInputLimit : public ::testing::TestWithParam<LimitCase> {};

// The limit counts from the start of the input, not from the last key; it ends the input with
// "-1" and no line end, also across midnight.
TEST_P(LineInputLimit, GivesMinusOneAfterTheLimitEvenWhileTyping) {
  const LimitCase &c = GetParam();
  testsupport::DoorFixture door(c.start);
  testsupport::BeginCall(door);
  int32_t start = ClockSecond(door);
  door.TakeSent();
  testsupport::Schedule(door, TypingFor(400));
  EXPECT_EQ(testsupport::RunInput(door, WithLimit(c.timeLimit)), std::nullopt);
  EXPECT_EQ(inputText, "-1");
  EXPECT_EQ((ClockSecond(door) - start + 86400) % 86400, 361);
  EXPECT_EQ(door.TakeSent(), std::string(36, 'a'));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, LineInputLimit,
    ::testing::Values(LimitCase{"Limit360", {1998, 12, 21, 9, 5, 0}, 360},
                      LimitCase{"NegativeLimitCountsItsSize", {1998, 12, 21, 9, 5, 0}, -360},
                      LimitCase{"AcrossMidnight", {1998, 12, 21, 23, 58, 0}, 360}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(LineInputLimit, NoLimitWaitsForEnter) {
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  testsupport::Schedule(door, TypingFor(280) + "PUSH \"\\r\"");
  EXPECT_EQ(testsupport::RunInput(door, WithLimit(0)), std::nullopt);
  EXPECT_EQ(inputText, std::string(28, 'a'));
}

// 09:05:00 is second 32700, a multiple of 30.
TEST(LineInputStatusRefresh, AtSecondsZeroAndThirtyOnceEach) {
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  testsupport::StatusRefreshProbe probe;
  testsupport::Schedule(door, "TICK 10 PUSH \"a\" TICK 20.5 PUSH \"b\" TICK 34.5 PUSH \"\\r\"");
  EXPECT_EQ(testsupport::RunInput(door, {}), std::nullopt);
  EXPECT_EQ(inputText, "ab");
  EXPECT_EQ(probe.Seconds(), (std::vector<int32_t>{32700, 32730, 32760}));
}

// Started at 09:05:15, so that no refresh second falls inside the port resets after 50 and 110
// idle seconds (a reset's pause can carry the loop past a refresh second).
TEST(LineInputStatusRefresh, FourIdleMinutesGiveEightRefreshesAndFewWakeUps) {
  testsupport::DoorFixture door({1998, 12, 21, 9, 5, 15});
  testsupport::BeginCall(door);
  testsupport::StatusRefreshProbe probe;
  testsupport::Schedule(door, "TICK 240 PUSH \"\\r\"");
  EXPECT_EQ(testsupport::RunInput(door, {}), std::nullopt);
  std::vector<int32_t> expected;
  for (int32_t s = 32730; s <= 32940; s += 30)
    expected.push_back(s);
  EXPECT_EQ(probe.Seconds(), expected);
  // The loop sleeps through the seconds in between: it wakes for the refreshes and the two port
  // reset windows, not once a second.
  EXPECT_LE(probe.Sleeps().size(), 14u);
}

// The refresh that brings the caller's time below two minutes ends the call in the same second,
// not at the next wake-up.
TEST(LineInputStatusRefresh, ExpiryFoundByARefreshEndsTheCallAtOnce) {
  testsupport::DoorFixture door({1998, 12, 21, 9, 5, 20});
  testsupport::CallSetup setup;
  setup.minutesLeft = 2;
  testsupport::BeginCall(door, setup);
  EXPECT_EQ(testsupport::RunInput(door, {}), 0);
  EXPECT_EQ(ClockSecond(door), 9 * 3600 + 6 * 60);
  EXPECT_NE(door.TakeSent().find("Sorry, but your time has expired!"), std::string::npos);
}

} // namespace
