// DoorStart as a whole: local runs, remote calls, the configuration lines and the line.
#include "startup_support.h"

#include "display/serial.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "support/drop_files.h"
#include "platform/text.h"
#include "platform/video_memory.h"
#include "state/state.h"

#include <gtest/gtest.h>

namespace {

using doortest::StartCall;

// For tests that need a single call. Tests that loop over cases belong to StartupCases and build a
// new fixture on each pass, so no case starts from the state of the one before.
class Startup : public ::testing::Test {
protected:
  testsupport::DoorFixture door;
};

// LOCAL counts alone or after a configuration path, in upper or lower case.
TEST(StartupCases, LocalRunsUseTheLocalDefaultsAndReadNothing) {
  for (const char *tail : {"LOCAL", "ASK.CFG LOCAL", "local"}) {
    SCOPED_TRACE(tail);
    testsupport::DoorFixture run;
    // A configuration and a drop file are there, and neither is read.
    run.Write("ASK.CFG", doortest::Configuration("DOOR.SYS"));
    run.Write("DOOR.SYS", doortest::GoldenDoorSys());
    run.SetCommandTail(tail);
    doortest::SetIdentity();
    ASSERT_EQ(run.Run(DoorStart), std::nullopt);
    const DropInfoRecord &d = DropInfo;
    EXPECT_EQ(DropFileKind, 0);
    EXPECT_EQ(dropFilePath, "");
    EXPECT_EQ(d.userName, "SysOp");
    EXPECT_EQ(d.firstName, "SysOp");
    EXPECT_EQ(d.minutesLeft, 999);
    EXPECT_EQ(d.timesOn, 1);
    EXPECT_EQ(bbsName, "Local");
    EXPECT_EQ(sysopFirstName, "");
    EXPECT_EQ(sysopFullName, "");
    EXPECT_EQ(d.portNumber, 1);
    EXPECT_EQ(d.nodeNumber, 1);
    EXPECT_EQ(d.localMode, 1);
    EXPECT_EQ(d.localDisplay, -1);
    EXPECT_EQ(d.ansiTerminal, -1);
    EXPECT_EQ(d.graphicsMode, -1);
    // Started on 21 December 1998 at 09:05.
    EXPECT_EQ(d.logonTime, "09:05");
    // 9 * 60 + 5 = 545 minutes since midnight.
    EXPECT_EQ(d.logonMinute, 545);
    EXPECT_EQ(d.lastCallDate, "122198");
    EXPECT_EQ(d.baudRate, "LOCAL");
    EXPECT_EQ(d.lockedRate, "LOCAL");
    EXPECT_TRUE(run.line.Events().empty()) << "no port is opened";
    std::string line;
    EXPECT_FALSE(ReadConfigLine(line)) << "no configuration file is open";
  }
}

// The fields set before the start hold values that DoorStart must replace; left at zero, they
// would pass even if it never touched them. The clock is moved first, since the start minute
// (1438) and the last key time (86287 seconds) are taken from it.
TEST_F(Startup, SharedStateOfTheCall) {
  door.clock.Set({1998, 12, 21, 23, 58, 7});
  DropInfo.timeAdjust = 9;
  arrowKeyMode = 1;
  callEnded = 1;
  cursorRow = 12;
  StartCall(door, "DOOR.SYS", doortest::GoldenDoorSys());
  EXPECT_EQ(DropInfo.timeAdjust, 0);
  EXPECT_EQ(lineEnd, "\r\n");
  EXPECT_EQ(escapeText, "\x1b");
  EXPECT_EQ(blankText, " ");
  EXPECT_EQ(backspaceText, "\b");
  EXPECT_EQ(DropInfo.doorStartMinute, 23 * 60 + 58);
  EXPECT_EQ(lastKeyTime, 23 * 3600 + 58 * 60 + 7);
  EXPECT_EQ(arrowKeyMode, 0);
  EXPECT_EQ(doorStarted, 1);
  EXPECT_EQ(callEnded, 0);
  // The status line is drawn and the framework's cursor is where the local cursor stands.
  EXPECT_NE(door.ScreenRow(24), "");
  // The row was set to 12 above, so a match with the video memory shows that it was read from the
  // screen anew.
  EXPECT_EQ(cursorRow, platform::Video().CursorRow());
  EXPECT_EQ(cursorColumn, platform::Video().CursorColumn());
}

// The first four lines give the drop file, the board's name and the sysop's first and last names,
// with outer blanks removed and the path in upper case. The file stays open after them, so the
// application reads on from line five.
TEST_F(Startup, ConfigurationLinesAndTheFileLeftOpen) {
  door.Write("ASK.CFG", testsupport::JoinLines({"  door.sys  ", "  Test BBS  ", "  Sam ", " Sysop",
                                                "14", "0, 10,0"}));
  door.Write("DOOR.SYS", doortest::GoldenDoorSys());
  door.SetCommandTail("ask.cfg");
  ASSERT_EQ(door.Run(DoorStart), std::nullopt);
  EXPECT_EQ(dropFilePath, "DOOR.SYS");
  EXPECT_EQ(bbsName, "Test BBS");
  EXPECT_EQ(sysopLastName, "Sysop");
  EXPECT_EQ(sysopFirstName, "Sam");
  EXPECT_EQ(sysopFullName, "Sam Sysop");
  std::string line;
  ASSERT_TRUE(ReadConfigLine(line));
  EXPECT_EQ(line, "14");
  ASSERT_TRUE(ReadConfigLine(line));
  // The line comes back whole: commas and inner blanks are left for the application to take apart.
  EXPECT_EQ(line, "0, 10,0");
  EXPECT_FALSE(ReadConfigLine(line));
  // Reading fails in the same way at the end of the file and after the file is closed, so a caller
  // need not tell the two apart.
  CloseConfigFile();
  EXPECT_FALSE(ReadConfigLine(line));
}

// Options count only after the configuration path: these paths are remote calls on the
// serial line, not LOCAL runs or the standard-I/O line.
TEST(StartupCases, PathsThatLookLikeOptionsAreRemoteCalls) {
  // The first folder contains "/local", the second begins with LOCAL, and the third puts "/fd"
  // into the path. A search for options over the whole command tail would take each of them for an
  // option.
  for (const char *folder : {"usr/local/bbs/", "LOCALBBS/", "fdoors/"}) {
    SCOPED_TRACE(folder);
    testsupport::DoorFixture run;
    const std::string dir = run.PathOf(folder);
    run.Write(std::string(folder) + "ask.cfg", doortest::Configuration(dir + "door.sys"));
    run.Write(std::string(folder) + "door.sys", doortest::GoldenDoorSys());
    run.SetCommandTail(dir + "ask.cfg");
    ASSERT_EQ(run.Run(DoorStart), std::nullopt);
    EXPECT_EQ(DropFileKind, 3);
    EXPECT_EQ(DropInfo.localMode, 0);
    EXPECT_EQ(fossilMode, 0);
    EXPECT_EQ(irqNumber, 0);
    ASSERT_FALSE(run.line.Events().empty());
    EXPECT_EQ(run.line.Events().front().what, "open");
    EXPECT_TRUE(SerialCarrierEventEnabled());
  }
}

// The variable is set as IRQ and written as %irq%, so the look-up must not depend on case. The
// token is replaced before the option is read, which is how 7 reaches irqNumber.
TEST_F(Startup, TheLineOptionsReachTheSerialState) {
  door.SetEnv("IRQ", "7");
  StartCall(door, "DOOR.SYS", doortest::GoldenDoorSys(), "ask.cfg /%irq% /fd");
  EXPECT_EQ(irqNumber, 7);
  EXPECT_EQ(fossilMode, 1);
  EXPECT_EQ(fossilStatus, 0x1954);
  EXPECT_TRUE(SerialIsOpen());
}

// The file name is put in upper case but the value of PCBDIR is not: "/node1/" comes through as it
// was set. That matters where folder names are case-sensitive.
TEST_F(Startup, TokensOfLineOneNameTheDropFile) {
  door.SetEnv("PCBDIR", door.Dir() + "/node1/");
  door.Write("node1/DOOR.SYS", doortest::GoldenDoorSys());
  door.Write("ASK.CFG", doortest::Configuration("%pcbdir%door.sys"));
  door.SetCommandTail("ASK.CFG");
  ASSERT_EQ(door.Run(DoorStart), std::nullopt);
  EXPECT_EQ(dropFilePath, door.Dir() + "/node1/DOOR.SYS");
  EXPECT_EQ(DropFileKind, 3);
}

// The line counts from 1 and is the one line of the DOOR.SYS that the case replaces; the rest
// stays as in the golden file.
struct RateCase {
  const char *name;
  size_t line;
  const char *text;
  int16_t localMode;
  bool portOpened;
};

TEST(StartupCases, TheRateDecidesLocalMode) {
  const RateCase cases[] = {
      {"a remote call on COM2:", 1, "COM2:", 0, true},
      {"line 1 LOCAL", 1, "LOCAL", 1, false},
      {"port 0", 1, "COM0:", 1, false},
  };
  for (const RateCase &c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DoorFixture run;
    StartCall(run, "DOOR.SYS", doortest::GoldenDoorSysWith(c.line, c.text));
    EXPECT_EQ(DropInfo.localMode, c.localMode);
    EXPECT_EQ(SerialIsOpen(), c.portOpened);
    EXPECT_EQ(SerialCarrierEventEnabled(), c.portOpened);
  }
}

// The first name is the text before the first blank. A user name without a blank leaves it empty
// and is not copied whole.
TEST(StartupCases, FirstNameFromAUserNameWithABlank) {
  const std::pair<const char *, const char *> cases[] = {
      {"JOHN Q SMITH", "JOHN"},
      {"CHER", ""},
  };
  for (const auto &[userName, firstName] : cases) {
    testsupport::DoorFixture run;
    StartCall(run, "DOOR.SYS", doortest::GoldenDoorSysWith(10, userName));
    EXPECT_EQ(DropInfo.firstName, firstName) << userName;
  }
}

// The same bytes go under both names, so the two runs differ only in the digit.
TEST(StartupCases, DorinfoNamesWithAndWithoutTheNodeDigit) {
  const std::string bytes =
      testsupport::FixtureBytes("real/dropfiles/sample-opendoors/DORINFO1.DEF");
  for (const char *name : {"DORINFO1.DEF", "DORINFO.DEF"}) {
    testsupport::DoorFixture run;
    StartCall(run, name, bytes);
    EXPECT_EQ(DropFileKind, 6) << name;
  }
}

// The configuration names only USERINFO.DAT; the DOOR.SYS is found in the same folder. Values
// present in both come from USERINFO.DAT, and the city, which it lacks, stays from the DOOR.SYS.
TEST_F(Startup, UserinfoIsReadOnTopOfTheDoorSysBesideIt) {
  door.Write("wc/DOOR.SYS", doortest::GoldenDoorSys());
  door.Write("wc/USERINFO.DAT",
             testsupport::JoinLines({"JANE DOE", "14400", "", "Y", "N", "08:55", "", "50"}));
  door.Write("ASK.CFG", doortest::Configuration(door.PathOf("wc/userinfo.dat")));
  door.SetCommandTail("ASK.CFG");
  ASSERT_EQ(door.Run(DoorStart), std::nullopt);
  EXPECT_EQ(DropFileKind, 8);
  // The whole path is put in upper case, folder included, yet the files under "wc" are still
  // found.
  EXPECT_EQ(dropFilePath, UpperCase(door.PathOf("wc/userinfo.dat")));
  EXPECT_EQ(DropInfo.userName, "JANE DOE");
  EXPECT_EQ(DropInfo.minutesLeft, 50);
  EXPECT_EQ(DropInfo.city, "Springfield, IL") << "kept from the DOOR.SYS";
}

struct GtuserCase {
  const char *name;
  std::vector<std::string> moreLines; // configuration lines 5 on
  int16_t port, node;
  const char *nextLine; // what the application reads next, nullptr when the file has ended
};

// For this drop file, lines five and six of the configuration are the port and the node. Zero or a
// missing line gives 1, and blanks around a number are ignored. Both lines are used up: after " 2"
// and "3 " the application's first read gives "14".
TEST(StartupCases, GtuserTakesPortAndNodeFromTheConfiguration) {
  const GtuserCase cases[] = {
      {"four lines", {}, 1, 1, nullptr},
      {"port 0", {"0", "0"}, 1, 1, nullptr},
      {"port 2, node 3", {" 2", "3 ", "14"}, 2, 3, "14"},
      {"only the port", {"4"}, 4, 1, nullptr},
  };
  for (const GtuserCase &c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DoorFixture run;
    run.Write("ASK.CFG", doortest::Configuration("GTUSER.BBS", c.moreLines));
    run.Write("GTUSER.BBS", doortest::GtuserBbs());
    run.SetCommandTail("ASK.CFG");
    ASSERT_EQ(run.Run(DoorStart), std::nullopt);
    EXPECT_EQ(DropFileKind, 9);
    EXPECT_EQ(DropInfo.portNumber, c.port);
    EXPECT_EQ(DropInfo.nodeNumber, c.node);
    std::string line;
    // The result is compared with whether a line is expected, so a case without one also checks
    // that nothing is left over.
    EXPECT_EQ(ReadConfigLine(line), c.nextLine != nullptr);
    if (c.nextLine) {
      EXPECT_EQ(line, c.nextLine);
    }
  }
}

// The fixture's clock supplies the time. 09:05:00 is 9 * 3600 + 5 * 60 = 32700, and 86399 is the
// largest value before the count returns to 0 at midnight.
TEST(SecondsOfDay, CountsFromMidnight) {
  const std::pair<platform::LocalDateTime, int32_t> cases[] = {
      {{1998, 12, 21, 0, 0, 0}, 0},
      {{1998, 12, 21, 23, 59, 59}, 86399},
      {{1998, 12, 21, 9, 5, 0}, 32700},
  };
  for (const auto &[when, seconds] : cases) {
    testsupport::DoorFixture door(when);
    EXPECT_EQ(SecondsOfDay(), seconds);
  }
}

} // namespace
