// The one fatal-error trap: whatever fails anywhere in the program reaches the handler with a
// number and a location, and the program ends with the exit code the rules give.
#include "display/error_handler.h"
#include "display/display.h"
#include "door/error_trap.h"
#include "dropfile/drop_info.h"
#include "platform/process.h"
#include "state/state.h"
#include "support/door_fixture.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::DoorFixture;

struct TrapCase {
  const char *name;
  void (*fail)();
  int16_t number, location;
  const char *log; // the HATCHWAY.ERR line up to its date
};

const TrapCase kTrapCases[] = {
    {"a door error", [] { ThrowDoorError(76, 12, "open /none/quest1.txt"); }, 76, 12,
     "Hatchway: ERROR #  76  in Line 12  ON "},
    {"a negative location",
     [] {
       throw DoorError{53, -3, {}, {}};
     },
     53, -3, "Hatchway: ERROR #  53  in Line-3  ON "},
    {"out of memory", [] { throw std::bad_alloc(); }, 7, 0, "Hatchway: ERROR #  7  in Line 0  ON "},
    {"a subscript out of range", [] { (void)std::string("ab").at(5); }, 9, 0,
     "Hatchway: ERROR #  9  in Line 0  ON "},
    {"a string too long", [] { std::string().reserve(std::string().max_size() + 1); }, 14, 0,
     "Hatchway: ERROR #  14  in Line 0  ON "},
    {"an overflow", [] { throw std::overflow_error("sum"); }, 6, 0,
     "Hatchway: ERROR #  6  in Line 0  ON "},
    {"any other failure", [] { throw std::runtime_error("odd"); }, 5, 0,
     "Hatchway: ERROR #  5  in Line 0  ON "},
};

TEST(ErrorTrap, EveryFailureReachesTheHandlerWithItsNumber) {
  for (const TrapCase &c : kTrapCases) {
    SCOPED_TRACE(c.name);
    DoorFixture door;
    door.keys.Push("k"); // no pause: the log's time is the start time
    EXPECT_EQ(door.Run(c.fail), 0);
    EXPECT_EQ(trappedError, c.number);
    EXPECT_EQ(trappedLocation, c.location);
    EXPECT_EQ(door.Read("HATCHWAY.ERR"), std::string(c.log) + "12-21-1998 AT 09:05:00\r\n");
    EXPECT_EQ(door.ScreenRow(20),
              std::string(19, ' ') + ErrorMessage(c.number) + "  Aborting.......");
  }
}

// Ends that are not errors pass through the trap untouched: no log line, their own code.
TEST(ErrorTrap, OrdinaryEndsAreNotErrors) {
  DoorFixture door;
  EXPECT_EQ(door.Run([] { platform::EndProcess(3); }), 3);
  EXPECT_EQ(door.Run([] { throw DropFileStop{"PCBOARD.SYS is too short"}; }), 0);
  EXPECT_EQ(door.Run([] {}), std::nullopt);
  EXPECT_FALSE(door.Exists("HATCHWAY.ERR"));
  EXPECT_EQ(trappedError, 0);
}

} // namespace
