// Drop files and configurations for the start-up and end-of-call tests.
#pragma once
#include "support/door_fixture.h"

#include <string>
#include <vector>

namespace doortest {

// The DOOR.SYS of the drop-file tests as the door writes it back (JOHN Q SMITH on COM2:, 55
// minutes left), so that a write-back can be compared byte for byte.
std::string GoldenDoorSys();
// That file with line `number` (1-based) replaced.
std::string GoldenDoorSysWith(size_t number, const std::string &text);
// A GTUSER.BBS line: security A, JANE DOE at 38400 with ANSI, 45 minutes left.
std::string GtuserBbs();

// A configuration naming `dropPath`, with the BBS and sysop lines and any further lines.
std::string Configuration(const std::string &dropPath, const std::vector<std::string> &more = {});

// Writes ASK.CFG naming `dropName` and the drop file itself into the fixture's directory, sets
// the tail "ASK.CFG" and the identity texts, and runs DoorStart, which must return.
void StartCall(testsupport::DoorFixture &door, const std::string &dropName,
               const std::string &dropBytes, const std::string &tail = "ASK.CFG");
void SetIdentity();
// A remote DOOR.SYS call (the golden file) started on the memory line with the local display on
// and the caller's ANSI flag as given (the survey takes every caller to have ANSI), what the
// start sent already taken.
void StartRemoteCall(testsupport::DoorFixture &door, int16_t ansi = -1);

} // namespace doortest
