// How start-up gives up: its screens, exit codes, error-log lines, and that nothing is written
// back.
#include "startup_support.h"

#include "display/dos_version.h"
#include "door/hatchway.h"
#include "door/startup_screens.h"
#include "dropfile/drop_info.h"
#include "platform/process.h"
#include "platform/video_memory.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <gtest/gtest.h>

namespace {

// The text the local screen shows at a row from a column on.
std::string ScreenAt(const testsupport::DoorFixture &door, int row, int column) {
  return door.ScreenRow(row).substr(static_cast<size_t>(column - 1));
}

// The big "ERROR!" covers rows 8 to 15 from column 20 with "#" in blinking bright white on red.
void ExpectBigError() {
  int filled = 0;
  for (int row = 8; row <= 15; ++row)
    for (int column = 20; column <= 67; ++column)
      if (platform::Video().CellAt(row, column).ch == '#') {
        EXPECT_EQ(platform::Video().CellAt(row, column).attr, 207);
        ++filled;
      }
  EXPECT_GT(filled, 0);
}

TEST(StartupFailure, EmptyTailShowsTheMissingConfigurationScreen) {
  for (const char *tail : {"", "   "}) {
    testsupport::DoorFixture door;
    door.SetCommandTail(tail);
    doortest::SetIdentity();
    const int64_t before = door.clock.MonotonicMicros();
    EXPECT_EQ(door.Run(DoorStart), 0);
    EXPECT_EQ(ScreenAt(door, 20, 20), "No Configuration file has been specified!");
    ExpectBigError();
    EXPECT_EQ(door.Beeps(), 1u);
    EXPECT_GE(door.clock.MonotonicMicros() - before, 2'900'000) << "a 3-second pause";
    EXPECT_FALSE(door.Exists("HATCHWAY.ERR"));
  }
}

TEST(StartupFailure, AnUnknownDropFileNameIsAConfigurationError) {
  testsupport::DoorFixture door;
  door.Write("ASK.CFG", doortest::Configuration("C:\\RA\\CALLINFO.TXT"));
  door.SetCommandTail("ASK.CFG");
  EXPECT_EQ(door.Run(DoorStart), 0);
  EXPECT_EQ(door.ScreenRow(2),
            "Configuration error!  You must specify the path to one of the following:");
  EXPECT_EQ(door.ScreenRow(3), "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,");
  EXPECT_EQ(door.ScreenRow(4), "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS");
  EXPECT_EQ(door.Beeps(), 1u);
  EXPECT_FALSE(door.Exists("HATCHWAY.ERR"));
}

struct FatalCase {
  const char *name;
  const char *config;                  // nullptr: no configuration file
  std::vector<std::string> configLines; // when config is set
  const char *log;                     // start of the HATCHWAY.ERR line
};

TEST(StartupFailure, ConfigurationFileErrorsAreFatal) {
  const FatalCase cases[] = {
      {"missing", nullptr, {}, "Hatchway: ERROR #  53  in Line 6  ON "},
      {"three lines", "ASK.CFG", {"DOOR.SYS", "Test BBS", "Sam"},
       "Hatchway: ERROR #  62  in Line 6  ON "},
  };
  for (const FatalCase &c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DoorFixture door;
    if (c.config)
      door.Write(c.config, testsupport::JoinLines(c.configLines));
    door.SetCommandTail("ASK.CFG");
    EXPECT_EQ(door.Run(DoorStart), 0);
    EXPECT_EQ(door.Read("HATCHWAY.ERR").rfind(c.log, 0), 0u) << door.Read("HATCHWAY.ERR");
  }
}

struct MissingDropCase {
  const char *configured;
  std::vector<const char *> present; // files that are there (copies of the golden DOOR.SYS)
  int location;
};

// Each reader's file is checked with its own code; the call ends with error 53 at that code,
// and no drop file is written.
TEST(StartupFailure, MissingDropFilesReportTheirReaderCode) {
  const MissingDropCase cases[] = {
      {"PCBOARD.SYS", {}, 50},     {"DOOR.SYS", {}, 30},     {"CALLINFO.BBS", {}, 20},
      {"DORINFO1.DEF", {}, 40},    {"SFDOORS.DAT", {}, 120}, {"USERINFO.DAT", {}, 30},
      {"USERINFO.DAT", {"DOOR.SYS"}, 75}, {"GTUSER.BBS", {}, 45}, {"TRIBBS.SYS", {}, 73},
  };
  for (const MissingDropCase &c : cases) {
    SCOPED_TRACE(std::string(c.configured) + " " + std::to_string(c.location));
    testsupport::DoorFixture door;
    door.Write("ASK.CFG", doortest::Configuration(c.configured));
    for (const char *name : c.present)
      door.Write(name, doortest::GoldenDoorSysWith(19, "60"));
    door.SetCommandTail("ASK.CFG");
    EXPECT_EQ(door.Run(DoorStart), 0);
    const std::string log = "Hatchway: ERROR #  53  in Line " + std::to_string(c.location) + "  ON ";
    EXPECT_EQ(door.Read("HATCHWAY.ERR").rfind(log, 0), 0u) << door.Read("HATCHWAY.ERR");
    for (const char *name : c.present)
      EXPECT_EQ(door.Read(name), doortest::GoldenDoorSysWith(19, "60")) << "not written back";
    EXPECT_TRUE(door.line.Events().empty());
  }
}

// The screen before the error handler takes over: the message at row 19, column 20 in light red,
// a beep, and a 4-second pause that a local key ends.
TEST(StartupFailure, CheckDropFileShowsItsMessageThenRaisesError53) {
  for (bool keyPressed : {false, true}) {
    testsupport::DoorFixture door;
    if (keyPressed)
      door.keys.Push("x");
    std::string path = "NOWHERE.SYS";
    int16_t code = 30;
    const int64_t before = door.clock.MonotonicMicros();
    try {
      CheckDropFile(path, code);
      ADD_FAILURE() << "CheckDropFile returned for a missing file";
    } catch (const DoorError &error) {
      EXPECT_EQ(error.number, 53);
      EXPECT_EQ(error.location, 30);
    }
    EXPECT_EQ(ScreenAt(door, 19, 20), "Error reading System File!!");
    EXPECT_EQ(platform::Video().CellAt(19, 20).attr, 12);
    EXPECT_EQ(door.Beeps(), 1u);
    const int64_t paused = door.clock.MonotonicMicros() - before;
    if (keyPressed) {
      EXPECT_EQ(paused, 0);
      EXPECT_FALSE(door.keys.Empty()) << "the key stays for whoever reads next";
    } else {
      EXPECT_GE(paused, 3'900'000);
      EXPECT_LT(paused, 4'100'000);
    }
  }
}

TEST(StartupFailure, CheckDropFileReturnsForAFileThatOpens) {
  testsupport::DoorFixture door;
  door.Write("DOOR.SYS", doortest::GoldenDoorSys());
  std::string path = "door.sys";
  int16_t code = 30;
  EXPECT_EQ(door.Run([&] { CheckDropFile(path, code); }), std::nullopt);
  EXPECT_EQ(door.Beeps(), 0u);
}

TEST(StartupFailure, AReaderStopIsShownAndEndsWithZero) {
  testsupport::DoorFixture door;
  EXPECT_EQ(door.Run([] { ShowDropFileStop("PCBOARD.SYS is too short"); }), 0);
  EXPECT_EQ(ScreenAt(door, 19, 20), "PCBOARD.SYS is too short");
  EXPECT_EQ(door.Beeps(), 1u);
  EXPECT_FALSE(door.Exists("HATCHWAY.ERR"));
}

TEST(StartupFailure, OldDosInARemoteCallShowsTheWriteBackErrorToo) {
  testsupport::DoorFixture door;
  SetReportedDosVersion(2, 11);
  door.Write("ASK.CFG", doortest::Configuration("DOOR.SYS"));
  door.Write("DOOR.SYS", doortest::GoldenDoorSys());
  door.SetCommandTail("ASK.CFG");
  EXPECT_EQ(door.Run(DoorStart), 0);
  EXPECT_EQ(ScreenAt(door, 20, 20), "Error writing System File!!");
  ExpectBigError();
  EXPECT_EQ(door.Beeps(), 3u) << "two for the DOS message, one for the write-back error";
  EXPECT_EQ(door.Read("DOOR.SYS"), doortest::GoldenDoorSys());
}

TEST(StartupFailure, OldDosInALocalRunReturnsToDos) {
  testsupport::DoorFixture door;
  SetReportedDosVersion(2, 11);
  door.SetCommandTail("LOCAL");
  EXPECT_EQ(door.Run(DoorStart), 0);
  EXPECT_EQ(door.ScreenRow(2), "This program requires the use of DOS 3.x and above!!");
  EXPECT_EQ(door.ScreenRow(4), "Returning you to DOS");
  EXPECT_EQ(door.Beeps(), 2u);
}

TEST(StartupFailure, AStandardIoLineThatDoesNotAnswerEndsTheCall) {
  testsupport::DoorFixture door;
  door.line.SetDriverAnswers(false);
  doortest::SetIdentity();
  door.Write("ASK.CFG", doortest::Configuration("DOOR.SYS"));
  // A lower-case "y" on line 7 comes back as "N": the file below is the door's write-back.
  door.Write("DOOR.SYS", doortest::GoldenDoorSysWith(7, "y"));
  door.SetCommandTail("ASK.CFG /FD");
  const int64_t before = door.clock.MonotonicMicros();
  EXPECT_EQ(door.Run(DoorStart), 0);
  EXPECT_EQ(door.ScreenRow(10), std::string(24, ' ') + "Fossil driver not initialized!");
  // The drop file names no ANSI terminal yet, so the local copy is the caller's plain text: the
  // blinking light red is asked for, but no colour reaches a caller without ANSI.
  EXPECT_EQ(platform::Video().CellAt(10, 25).attr, 0x0F);
  EXPECT_GE(door.clock.MonotonicMicros() - before, 4'900'000);
  EXPECT_EQ(door.TakeSent(), "") << "the line never opened";
  // The end of call with "Y" wrote the drop file back with the time left now.
  EXPECT_EQ(door.Read("DOOR.SYS"), doortest::GoldenDoorSys());
}

} // namespace
