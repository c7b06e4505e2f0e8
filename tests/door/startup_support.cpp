/*
 * Builds the texts that the start-up tests put before the door and starts calls with them.
 * StartCall writes ASK.CFG and the drop file, sets the tail and the identity, and only then runs
 * DoorStart. StartRemoteCall goes through it and changes the shared DropInfo afterwards, so its
 * flags stand whatever the start set.
 */
#include "startup_support.h"

#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <gtest/gtest.h>

namespace doortest {

std::string GoldenDoorSys() {
  return testsupport::FixtureBytes("dropfile/door_sys/full.expected");
}

std::string GoldenDoorSysWith(size_t number, const std::string &text) {
  std::vector<std::string> lines = testsupport::SplitLines(GoldenDoorSys());
  lines.at(number - 1) = text;
  return testsupport::JoinLines(lines);
}

std::string GtuserBbs() { return "A JANE DOE X 38400 ANSI 12/20/98 45 60 08:55\r\n"; }

std::string Configuration(const std::string &dropPath, const std::vector<std::string> &more) {
  std::vector<std::string> lines = {dropPath, "Test BBS", "Sam", "Sysop"};
  lines.insert(lines.end(), more.begin(), more.end());
  return testsupport::JoinLines(lines);
}

void SetIdentity() {
  doorName = "Askwell";
  doorVersion = " v2.0";
  programName = "ASKWELL";
  doorAuthor = "The Askwell authors";
}

void StartCall(testsupport::DoorFixture &door, const std::string &dropName,
               const std::string &dropBytes, const std::string &tail) {
  door.Write("ASK.CFG", Configuration(dropName));
  door.Write(dropName, dropBytes);
  door.SetCommandTail(tail);
  SetIdentity();
  // A failed ASSERT returns from this function only; the calling test goes on.
  ASSERT_EQ(door.Run(DoorStart), std::nullopt);
}

void StartRemoteCall(testsupport::DoorFixture &door, int16_t ansi) {
  StartCall(door, "DOOR.SYS", GoldenDoorSys());
  DropInfo.ansiTerminal = ansi;
  DropInfo.localDisplay = -1;
  door.TakeSent();
}

} // namespace doortest
