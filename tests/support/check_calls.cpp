/*
 * Sets up one sample call for each kind of drop file and runs the call check on it. A test takes
 * an entry from the table, has its files laid out in the fixture's directory, and then runs the
 * check with a command tail. The report comes back with the directory's name replaced, so it can
 * be compared between runs.
 */
#include "support/check_calls.h"

#include "door/call_check.h"
#include "platform/text.h"
#include "support/drop_files.h"

#include <sstream>

namespace testsupport {

namespace {

// The search goes on behind the inserted text, so a replacement that contains the sought text is
// not replaced again.
void ReplaceAll(std::string &text, const std::string &from, const std::string &to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// PCBOARD.DAT's lines 29 and 30: the user file and the caller log, in the call's directory.
std::string PcboardDat(const DoorFixture &door) {
  std::vector<std::string> dat = SplitLines(FixtureBytes("dropfile/pcboard/PCBOARD.DAT"));
  dat[28] = door.PathOf("USERS");
  dat[29] = door.PathOf("CALLER");
  return JoinLines(dat);
}

} // namespace

const std::vector<KindCall> &KindCalls() {
  static const std::vector<KindCall> calls = {
      {"door_sys", "DOOR.SYS", {{"door_sys/full.sys", "DOOR.SYS"}}},
      {"pcboard_sys", "PCBOARD.SYS", {{"pcboard/PCBOARD.SYS", "PCBOARD.SYS"}, {"pcboard/USERS", "USERS"}}},
      {"users_sys",
       "USERS.SYS",
       {{"pcboard/USERS.SYS", "USERS.SYS"},
        {"pcboard/PCBOARD.SYS", "PCBOARD.SYS"},
        {"pcboard/USERS", "USERS"}}},
      {"callinfo", "CALLINFO.BBS", {{"callinfo/CALLINFO.BBS", "CALLINFO.BBS"}}},
      {"dorinfo", "DORINFO3.DEF", {{"dorinfo/DORINFO3.DEF", "DORINFO3.DEF"}}},
      {"sfdoors", "SFDOORS.DAT", {{"sfdoors/SFDOORS.DAT", "SFDOORS.DAT"}}},
      {"userinfo",
       "USERINFO.DAT",
       {{"userinfo/USERINFO.DAT", "USERINFO.DAT"}, {"door_sys/full.sys", "DOOR.SYS"}}},
      {"gtuser", "GTUSER.BBS", {{"gtuser/GTUSER.BBS", "GTUSER.BBS"}}},
      {"tribbs", "TRIBBS.SYS", {{"tribbs/TRIBBS.SYS", "TRIBBS.SYS"}}},
      // Its descriptor, 417, is open under the BBS only, never in the check.
      {"door32", "DOOR32.SYS", {{"door32/telnet_elsewhere.sys", "DOOR32.SYS"}}},
  };
  return calls;
}

void LayOutKindCall(DoorFixture &door, const KindCall &call) {
  for (const auto &[fixture, name] : call.files)
    door.Write(name, FixtureBytes("dropfile/" + fixture));
  // This has to follow the loop, which may just have written USERS. Both PCBoard kinds meet the
  // condition; DOOR.SYS has no USERS beside it.
  if (std::string(call.dropName).ends_with(".SYS") && door.Exists("USERS"))
    door.Write("PCBOARD.DAT", PcboardDat(door));
  door.Write("ASK.CFG", JoinLines({door.PathOf(call.dropName), "Test BBS", "Sam", "Sysop",
                                   "2", "4", "14,0,10,0"}));
  door.SetEnv("PCBDAT", "");
  for (int port = 1; port <= 8; ++port)
    door.SetEnv("HATCHWAY_COM" + std::to_string(port), "/dev/null");
}

CheckRun RunCheck(const DoorFixture &door, const std::string &tail) {
  CallCheck check = LookAtCall(tail);
  std::ostringstream out;
  WriteCheckReport(check, out, false);
  std::string report = out.str();
  ReplaceAll(report, door.Dir(), "<dir>");
  // The directory is replaced in capitals as well, because the first pass matches exact case only.
  ReplaceAll(report, UpperCase(door.Dir()), "<DIR>");
  return {report, CheckExitStatus(check)};
}

} // namespace testsupport
