// A call in progress for the sysop-key, chat and detection tests: the in-process door with a
// remote DOOR.SYS call started on the memory line, and the local keys a sysop presses.
#pragma once
#include "support/door_fixture.h"
#include "platform/pc_keys.h" // the keys the sysop presses

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

class SysopCall : public ::testing::Test {
protected:
  explicit SysopCall(platform::LocalDateTime start = kDoorTestStart) : door(start) {}

  // DoorStart on a DOOR.SYS call (COM1, local display on, 256 minutes left), ANSI set on as the
  // survey sets it, its start-up output taken from the line.
  void StartCall();
  // The line opened without a start-up, for the terminal probes.
  void OpenLineOnly();

  // The sysop presses keys at the local keyboard; they wait in the queue until an input reads them.
  void Press(uint8_t scanCode, int64_t afterMicros = 0);
  void Type(const std::string &text, int64_t afterMicros = 0);
  // The caller types: bytes arrive on the line.
  void CallerTypes(const std::string &text, int64_t afterMicros = 0);
  int64_t Now() { return door.clock.MonotonicMicros(); }

  // A survey question's input (80 characters, 360 seconds, echo); the exit code when the call
  // ended inside it.
  std::optional<int> Ask();
  // The local status rows as text.
  std::string StatusRow(int row) const { return door.ScreenRow(row); }
  // The time-left field of the status line (row 25, columns 71 to 73).
  int TimeLeftShown() const;

  DoorFixture door;
};

} // namespace testsupport
