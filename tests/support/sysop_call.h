// A call in progress for the sysop-key, chat and detection tests: the in-process door with a
// remote DOOR.SYS call started on the memory line, and the local keys a sysop presses.
#pragma once
#include "support/door_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

// Scan codes of the sysop's extended keys.
namespace scan {
constexpr uint8_t kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF7 = 0x41, kF8 = 0x42, kF9 = 0x43;
constexpr uint8_t kF10 = 0x44, kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53;
constexpr uint8_t kCtrlRight = 0x74, kAltX = 0x2D, kAltN = 0x31;
} // namespace scan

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
