/*
 * Adds a key intake reset at both ends of the fixture's life and nests the error trap inside the
 * base Run, which still catches the process end.
 */
#include "support/door_fixture.h"

#include "door/error_trap.h"
#include "door/key_intake.h"

namespace testsupport {

DoorFixture::DoorFixture(platform::LocalDateTime start) : DisplayFixture(start) {
  ResetKeyIntake();
}

DoorFixture::~DoorFixture() { ResetKeyIntake(); }

std::optional<int> DoorFixture::Run(const std::function<void()> &routine) {
  return DisplayFixture::Run([&] { RunInsideErrorTrap(routine); });
}

} // namespace testsupport
