// --check: the report of each kind of call (golden files), the warnings, the calls that would not
// start, and a directory left exactly as it was.
#include "door/call_check.h"
#include "support/check_calls.h"
#include "support/drop_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

using testsupport::DoorFixture;
using testsupport::FixtureBytes;
using testsupport::JoinLines;

std::string GoldenPath(const std::string &name) {
  return std::string(HATCHWAY_FIXTURES) + "/check/" + name + ".txt";
}

// ASKWELL_WRITE_GOLDEN=1 writes the reports as the new golden files instead of comparing.
void ExpectGolden(const std::string &name, const std::string &report) {
  // Only the presence of the variable counts, so an empty value also rewrites the files. Nothing
  // is compared in that mode, and the golden check cannot fail.
  if (std::getenv("ASKWELL_WRITE_GOLDEN") != nullptr) {
    testsupport::WriteFileBytes(GoldenPath(name), report);
    return;
  }
  EXPECT_EQ(report, testsupport::ReadFileBytes(GoldenPath(name))) << "golden file " << name;
}

// Each kind gets a fixture of its own, so no drop file or setting of one call is left for the
// next. The name of the call is also the name of its golden file.
TEST(CallCheck, EveryKindIsReportedAsGolden) {
  for (const testsupport::KindCall &call : testsupport::KindCalls()) {
    SCOPED_TRACE(call.name);
    DoorFixture door;
    LayOutKindCall(door, call);
    testsupport::CheckRun run = RunCheck(door, "ASK.CFG");
    EXPECT_EQ(run.status, 0) << run.report;
    ExpectGolden(call.name, run.report);
  }
}

TEST(CallCheck, ALocalRunIsReportedAsGolden) {
  DoorFixture door;
  testsupport::CheckRun run = RunCheck(door, "LOCAL");
  EXPECT_EQ(run.status, 0);
  ExpectGolden("local", run.report);
}

// Standard input and output of the check are /dev/null for its length, so that a report on
// standard I/O does not depend on where the tests run.
class StandardIoOnDevNull {
public:
  // The member initialisers have already duplicated the original descriptors when this body runs,
  // so the dup2 calls can replace 0 and 1 without losing them.
  StandardIoOnDevNull() {
    // Text still buffered in stdout belongs to the old output. Unflushed, it could be written
    // later, when descriptor 1 already points to /dev/null.
    std::fflush(stdout);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    // Descriptors 0 and 1 keep /dev/null open by themselves, so the extra one is not needed.
    close(null);
  }
  ~StandardIoOnDevNull() {
    dup2(savedIn, STDIN_FILENO);
    dup2(savedOut, STDOUT_FILENO);
    close(savedIn);
    close(savedOut);
  }
  // A copy would hold the same saved descriptor numbers, and its destructor would restore and
  // close them a second time.
  StandardIoOnDevNull(const StandardIoOnDevNull &) = delete;
  StandardIoOnDevNull &operator=(const StandardIoOnDevNull &) = delete;

private:
  int savedIn = dup(STDIN_FILENO), savedOut = dup(STDOUT_FILENO);
};

// Every comm type, with and without /FD; the descriptor (417) is the BBS's, not open here.
TEST(CallCheck, Door32CallsAreReportedAsGolden) {
  struct Case {
    const char *golden, *fixture, *tail;
  };
  const Case cases[] = {
      {"door32_fd", "telnet_elsewhere.sys", "ASK.CFG /FD"},
      {"door32_serial", "serial_elsewhere.sys", "ASK.CFG"},
      {"door32_serial_fd", "serial_elsewhere.sys", "ASK.CFG /FD"},
      {"door32_local", "local.sys", "ASK.CFG"},
      {"door32_local_fd", "local.sys", "ASK.CFG /FD"},
  };
  // Relies on the DOOR32.SYS call being the last entry of KindCalls(). A kind appended after it
  // would break these cases.
  const testsupport::KindCall &door32 = testsupport::KindCalls().back();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.golden);
    DoorFixture door;
    LayOutKindCall(door, door32);
    // Written after the layout, so that the drop file of this case is the one the check reads.
    door.Write("DOOR32.SYS", FixtureBytes(std::string("dropfile/door32/") + c.fixture));
    // Declared outside the inner block because the result is needed after standard output is back.
    // A failed expectation inside the block would print its message to /dev/null.
    testsupport::CheckRun run;
    {
      StandardIoOnDevNull quiet;
      run = RunCheck(door, c.tail);
    }
    EXPECT_EQ(run.status, 0) << run.report;
    ExpectGolden(c.golden, run.report);
  }
}

struct WarningCase {
  const char *name;
  std::string tail;
  std::string line1;                       // "" keeps the DOOR.SYS in the directory
  std::vector<std::pair<size_t, std::string>> doorSysLines; // changed lines of DOOR.SYS
  std::vector<std::pair<std::string, std::string>> env;
  std::string warning; // a piece of the one warning the call gives
};

// Each case starts from the same DOOR.SYS call and changes one thing, then expects exactly one
// warning. A second warning fails the case too, so the untouched call has to stay free of them.
TEST(CallCheck, WarningsNameTheTrap) {
  const std::vector<WarningCase> cases = {
      {"com0 with /FD", "ASK.CFG /FD", "", {{1, "COM0:"}}, {}, "a local call (port \"COM0:\""},
      {"LOCAL inside a word", "ASK.CFG /D=LOCALBBS", "", {}, {}, "\"/D=LOCALBBS\" contains LOCAL"},
      {"no time left", "ASK.CFG", "", {{19, "1"}}, {}, "1 minutes left"},
      {"token not set", "ASK.CFG", "%PCBNODE%<dir>/DOOR.SYS", {}, {},
       "%PCBNODE% is in line 1 but PCBNODE is not set"},
      {"token twice", "ASK.CFG", "%PCBDIR%%PCBDIR%DOOR.SYS", {}, {{"PCBDIR", "<dir>/"}},
       "%PCBDIR% is in line 1 twice"},
      {"dorinfo letter", "ASK.CFG", "<dir>/DORINFOA.DEF", {}, {}, "a letter is none"},
  };
  for (const WarningCase &c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture door;
    testsupport::LayOutKindCall(door, testsupport::KindCalls()[0]);
    door.SetEnv("PCBNODE", "");
    // An empty variable still counts as set in the environment. The "token not set" case needs
    // PCBNODE to be absent altogether.
    unsetenv("PCBNODE");
    std::vector<std::string> doorSys =
        testsupport::SplitLines(FixtureBytes("dropfile/door_sys/full.sys"));
    // Line numbers in the cases count from 1 and the vector from 0: {19, "1"} replaces
    // doorSys[18].
    for (const auto &[number, text] : c.doorSysLines)
      doorSys[number - 1] = text;
    door.Write("DOOR.SYS", JoinLines(doorSys));
    door.Write("DORINFOA.DEF", FixtureBytes("dropfile/dorinfo/DORINFO3.DEF"));
    // Puts the fixture's directory, known only at run time, in place of "<dir>". Only the first
    // occurrence is replaced, 5 being the length of the mark, and text without it comes back
    // unchanged.
    auto withDir = [&](std::string text) {
      size_t at = text.find("<dir>");
      return at == std::string::npos ? text : text.replace(at, 5, door.Dir());
    };
    for (const auto &[name, value] : c.env)
      door.SetEnv(name, withDir(value));
    // An empty line1 leaves the ASK.CFG of the layout in place. Otherwise the file is replaced by
    // four lines, of which only the first varies.
    if (!c.line1.empty())
      door.Write("ASK.CFG", JoinLines({withDir(c.line1), "Test BBS", "Sam", "Sysop"}));
    CallCheck check = LookAtCall(c.tail);
    std::vector<std::string> warnings = CheckWarnings(check);
    // An assertion rather than an expectation, because the next line reads warnings[0]. A wrong
    // count ends the whole test, so later cases are not run.
    ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings[0]);
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
  }
}

// The entry at index 1 has to be the PCBoard call. With PCBOARD.DAT gone the outcome is fatal, yet
// the warning is still collected, so a failed check also tells the sysop the reason.
TEST(CallCheck, APcboardCallWithoutPcboardDatIsAFatalErrorWithItsWarning) {
  DoorFixture door;
  LayOutKindCall(door, testsupport::KindCalls()[1]);
  std::filesystem::remove(door.PathOf("PCBOARD.DAT"));
  CallCheck check = LookAtCall("ASK.CFG");
  EXPECT_EQ(check.outcome, CheckOutcome::Fatal);
  std::vector<std::string> warnings = CheckWarnings(check);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("needs PCBoard's own PCBOARD.DAT"), std::string::npos);
}

TEST(CallCheck, AMissingDropFileGivesTheErrorTheCallWouldHaveLogged) {
  DoorFixture door;
  LayOutKindCall(door, testsupport::KindCalls()[0]);
  std::filesystem::remove(door.PathOf("DOOR.SYS"));
  testsupport::CheckRun run = RunCheck(door, "ASK.CFG");
  EXPECT_EQ(run.status, 1);
  // The expected text carries <dir> where the report would name the temporary directory, and <DIR>
  // where the path appears in capitals, so it holds for any run.
  EXPECT_NE(run.report.find("  error                 53 File not found, in line 30\n"
                            "  file                  <dir>/DOOR.SYS\n"
                            "  cause                 drop file <DIR>/DOOR.SYS cannot be read: "
                            "No such file or directory\n"
                            "  HATCHWAY.ERR line     Hatchway: ERROR #  53  in Line 30  ON "
                            "12-21-1998 AT 09:05:00\n"),
            std::string::npos)
      << run.report;
  // The report quotes the line meant for the error log, but the check itself must not create that
  // file.
  EXPECT_FALSE(door.Exists("HATCHWAY.ERR"));
}

// All five cases end with status 1 and the closing sentence, whether the call fails at the command
// tail, the configuration or the serial device. Only the expected piece of the report tells them
// apart.
TEST(CallCheck, CallsThatWouldNotStart) {
  struct Case {
    const char *name;
    std::string tail;
    std::string config; // "" : no ASK.CFG at all
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"no configuration path", "", "", "\"No Configuration file has been specified!\""},
      {"no such configuration", "ASK.CFG", "", "53 File not found, in line 6"},
      {"configuration too short", "ASK.CFG", JoinLines({"DOOR.SYS", "Test BBS"}),
       "62 Input Past End, in line 6"},
      {"unknown kind", "ASK.CFG", JoinLines({"CALLINFO.TXT", "B", "S", "S"}),
       "\"DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS\""},
      {"serial device missing", "ASK.CFG", JoinLines({"DOOR.SYS", "B", "S", "S"}),
       "68 Device unavailable, in line 1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture door;
    // A readable drop file is present in every case, so its absence can't be the cause of a
    // failure.
    door.Write("DOOR.SYS", FixtureBytes("dropfile/door_sys/full.sys"));
    // Names a path in the fixture's directory that was never created, which the last case needs to
    // get its "Device unavailable".
    door.SetEnv("HATCHWAY_COM2", door.PathOf("no-such-device"));
    if (!c.config.empty())
      door.Write("ASK.CFG", c.config);
    testsupport::CheckRun run = RunCheck(door, c.tail);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.report.find(c.expected), std::string::npos) << run.report;
    EXPECT_NE(run.report.find("The call would not start"), std::string::npos);
  }
}

// Status 2 sets a wrong command line apart from a call that would not start, which gives 1, and
// from a good call, which gives 0.
TEST(CallCheck, AWordLikeAnOptionIsAUsageError) {
  EXPECT_EQ(RunCheckCommand({"ASK.CFG", "--csv"}), 2);
}

} // namespace
