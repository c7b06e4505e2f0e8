// Calls laid out for --check: a configuration and the fixture drop file of each kind in a door
// fixture's directory, and the report as text with that directory written as <dir>.
#pragma once
#include "support/door_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct KindCall {
  const char *name;     // also the golden file's name under tests/fixtures/check/
  const char *dropName; // the file line 1 names
  std::vector<std::pair<std::string, std::string>> files; // fixture under dropfile/, name here
};

// One call of every kind, from the drop-file fixtures.
const std::vector<KindCall> &KindCalls();

// Writes the call's files and ASK.CFG (line 1 the drop file in the fixture's directory); the
// PCBoard files name the user file in that directory. COM 1 to 8 are /dev/null, so that a call on
// a serial device finds a device that is there.
void LayOutKindCall(DoorFixture &door, const KindCall &call);

// The report of --check on `tail`, and its exit status.
struct CheckRun {
  std::string report;
  int status;
};
CheckRun RunCheck(const DoorFixture &door, const std::string &tail);

} // namespace testsupport
