// The time counters the status line brings up to date: minutes in the door and used, and the time
// left that the supervision compares, across midnight and across a clock set back.
#include "display/status_line.h"
#include "dropfile/drop_info.h"
#include "support/display_fixture.h"

#include <gtest/gtest.h>

namespace {

struct CounterCase {
  const char *name;
  int doorStart, logon; // minutes of the day
  platform::LocalDateTime now;
  int16_t minutesLeft, timeAdjust;
  int16_t inDoor, used, left;
};

TEST(StatusTimeCounters, InTheDoorUsedAndLeft) {
  const CounterCase cases[] = {
      {"same minute", 545, 540, {1998, 12, 21, 9, 5, 59}, 60, 0, 0, 5, 60},
      {"ten minutes in", 545, 540, {1998, 12, 21, 9, 15, 0}, 60, 0, 10, 15, 50},
      {"past midnight", 1430, 1420, {1998, 12, 22, 0, 10, 0}, 60, 0, 20, 30, 40},
      {"entered at 23:58", 1438, 1438, {1998, 12, 22, 0, 3, 0}, 60, 0, 5, 5, 55},
      {"logged on before midnight, door after", 2, 1430, {1998, 12, 22, 0, 12, 0}, 60, 0, 10, 22,
       50},
      {"never below 0", 545, 545, {1998, 12, 21, 9, 50, 0}, 30, 0, 45, 45, 0},
      {"sysop gave five minutes", 545, 545, {1998, 12, 21, 9, 15, 0}, 60, -5, 10, 10, 55},
      {"sysop took the rest", 545, 545, {1998, 12, 21, 9, 15, 0}, 60, 49, 10, 10, 1},
      // The end of summer time: 03:10 reads 02:10. That is no time in the door, not a day.
      {"clock set back an hour", 190, 185, {1998, 10, 25, 2, 10, 0}, 60, 0, 0, 0, 60},
  };
  for (const CounterCase &c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DisplayFixture door(c.now);
    DropInfo.doorStartMinute = static_cast<int16_t>(c.doorStart);
    DropInfo.logonMinute = static_cast<int16_t>(c.logon);
    DropInfo.minutesLeft = c.minutesLeft;
    DropInfo.timeAdjust = c.timeAdjust;
    DropInfo.localDisplay = 0;
    DrawStatusLine();
    EXPECT_EQ(DropInfo.minutesInDoor, c.inDoor);
    EXPECT_EQ(DropInfo.minutesUsed, c.used);
    EXPECT_EQ(DropInfo.timeLeft, c.left);
  }
}

} // namespace
