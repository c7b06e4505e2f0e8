#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/wait.h"

#include <gtest/gtest.h>

namespace {

TEST(FakeClock, AdvancesWallAndMonotonicTogether) {
  platform::FakeClock clock({2026, 12, 31, 23, 59, 30});
  int64_t start = clock.MonotonicMicros();
  clock.AdvanceSeconds(45);
  EXPECT_EQ(clock.MonotonicMicros() - start, 45'000'000);
  auto now = clock.Now();
  EXPECT_EQ(now.year, 2027);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.minute, 0);
  EXPECT_EQ(now.second, 15);
}

TEST(Wait, FakeClockJumpsToDeadlineWhenNothingIsReady) {
  platform::FakeClock clock;
  platform::SetClock(&clock);
  int64_t deadline = clock.MonotonicMicros() + 30'000'000;
  platform::WaitForInput(deadline);
  EXPECT_EQ(clock.MonotonicMicros(), deadline);
  platform::SetClock(nullptr);
}

TEST(Wait, ScriptedKeyDueEarlierEndsTheWait) {
  platform::FakeClock clock;
  platform::SetClock(&clock);
  platform::ScriptedKeyboard keys;
  platform::SetKeyboard(&keys);
  keys.Push("a", clock.MonotonicMicros() + 5'000'000);
  platform::WaitForInput(clock.MonotonicMicros() + 60'000'000);
  EXPECT_EQ(keys.ReadKey(), "a");
  platform::SetKeyboard(nullptr);
  platform::SetClock(nullptr);
}

} // namespace
