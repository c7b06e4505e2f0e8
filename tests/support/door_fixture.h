// The in-process door of display_fixture.h for the door layer's tests: the key intake put back
// too, and routines run under the framework's fatal-error trap.
#pragma once
#include "support/display_fixture.h"

namespace testsupport {

class DoorFixture : public DisplayFixture {
public:
  explicit DoorFixture(platform::LocalDateTime start = kDoorTestStart);
  ~DoorFixture();
  DoorFixture(const DoorFixture &) = delete;
  DoorFixture &operator=(const DoorFixture &) = delete;

  // Runs `routine` under the fatal-error trap. The exit code when it ended the process (through
  // DoorExit, DoorErrorHandler or EndProcess), nullopt when it returned.
  std::optional<int> Run(const std::function<void()> &routine);
};

} // namespace testsupport
