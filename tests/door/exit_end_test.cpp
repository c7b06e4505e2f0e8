// DoorExit: what the caller receives, what is written back, the exit code and the hang-up.
#include "exit_support.h"
#include "startup_support.h"

#include "display/display.h"
#include "display/serial.h"
#include "door/exit_steps.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "platform/files.h"
#include "platform/video_memory.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DoorFixture;

std::string RenegadeCallinfo() {
  return testsupport::FixtureBytes("real/dropfiles/renegade/CALLINFO.BBS");
}

// One ending to try. The drop file is given as a function, so its bytes are built when the case
// runs and not when the table is set up.
struct ExitCase {
  const char *name;
  const char *dropName;
  std::string (*original)();
  const char *mode;
  int exitCode;
};

TEST(DoorExitCases, CallerBytesHangUpAndExitCodeByKindAndMode) {
  // The mode is compared as a whole and without regard to case: "Goodbye" begins with a G but
  // counts as quiet, just like "N" and the empty string. A log-off gives 62 except with
  // CALLINFO.BBS, where it gives 1.
  const ExitCase cases[] = {
      {"DOOR.SYS Y", "DOOR.SYS", doortest::GoldenDoorSys, "Y", 0},
      {"DOOR.SYS y", "DOOR.SYS", doortest::GoldenDoorSys, "y", 0},
      {"DOOR.SYS G", "DOOR.SYS", doortest::GoldenDoorSys, "G", 62},
      {"DOOR.SYS g", "DOOR.SYS", doortest::GoldenDoorSys, "g", 62},
      {"DOOR.SYS quiet", "DOOR.SYS", doortest::GoldenDoorSys, "N", 0},
      {"CALLINFO.BBS Y", "CALLINFO.BBS", RenegadeCallinfo, "Y", 0},
      {"CALLINFO.BBS G", "CALLINFO.BBS", RenegadeCallinfo, "G", 1},
      {"CALLINFO.BBS quiet", "CALLINFO.BBS", RenegadeCallinfo, "", 0},
      {"GTUSER.BBS Y", "GTUSER.BBS", doortest::GtuserBbs, "Y", 0},
      {"GTUSER.BBS G", "GTUSER.BBS", doortest::GtuserBbs, "G", 62},
      {"GTUSER.BBS quiet", "GTUSER.BBS", doortest::GtuserBbs, "Goodbye", 0},
  };
  for (const ExitCase &c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture door;
    doortest::StartTenMinuteCall(door, c.dropName, c.original());
    // The first name comes with the call and is part of the log-off text, so it is kept before
    // DoorExit runs.
    const std::string firstName = DropInfo.firstName;
    const std::string mode = c.mode;
    const int64_t before = TimerTicks();
    EXPECT_EQ(door.Run([&] { DoorExit(mode); }), c.exitCode);
    const int64_t took = TimerTicks() - before;

    const bool logOff = mode == "G" || mode == "g";
    // Stays empty for the quiet modes, where the caller must receive nothing.
    std::string expected;
    if (mode == "Y" || mode == "y")
      expected = doortest::GoodbyeAnsi("Test BBS");
    if (logOff)
      expected = doortest::LogOffAnsi(firstName);
    const std::string sent = door.TakeSent();
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(hangUpRequested, logOff ? 1 : 0);
    EXPECT_EQ(exitMode, mode);
    // Checked after the exit, so a drop file or log left open by the ending would show up here.
    EXPECT_EQ(platform::OpenFileCount(), 0u);

    // The hang-up: DTR down and up after the messages, then the modem command, 2 seconds apart.
    std::vector<platform::MemoryLineEvent> events = door.line.Events();
    // Each event is paired with the number of bytes sent before it, which fixes its place in the
    // stream as well as its order.
    std::vector<platform::MemoryLineEvent> wanted = {{"open", 0}};
    if (logOff) {
      // "ATH1" with its CR LF is 6 bytes, so what remains is the length of the messages. Both DTR
      // changes have to come at that point, after the last message and before the command.
      const size_t messages = sent.size() - 6;
      wanted.push_back({"dtr 0", messages});
      wanted.push_back({"dtr 1", messages});
      // A pause of 2 seconds is 36 changes of the PC timer, each ending on a tick.
      EXPECT_EQ(took, 4 * 36) << "four pauses of 2 seconds";
    } else {
      // Without a hang-up there are no pauses, and the fake clock must not have moved by a tick.
      EXPECT_EQ(took, 0);
    }
    // The line is closed last, after the modem command has gone out.
    wanted.push_back({"close", sent.size()});
    EXPECT_EQ(events, wanted);
  }
}

TEST(DoorExitCases, TheWriteBackByKind) {
  // Ten minutes into the call: DOOR.SYS line 19 and CALLINFO.BBS line 5 carry the time left now
  // (55 and 45 minutes brought); GTUSER.BBS is never written.
  for (const char *mode : {"Y", "G", "N"}) {
    SCOPED_TRACE(mode);
    {
      // Each kind gets a fixture of its own, so no file or call state of the kind before it is
      // carried over.
      DoorFixture door;
      doortest::StartTenMinuteCall(door, "DOOR.SYS", doortest::GoldenDoorSys());
      door.Run([&] { DoorExit(mode); });
      EXPECT_EQ(door.Read("DOOR.SYS"), doortest::GoldenDoorSysWith(19, "45"));
    }
    {
      DoorFixture door;
      doortest::StartTenMinuteCall(door, "CALLINFO.BBS", RenegadeCallinfo());
      door.Run([&] { DoorExit(mode); });
      std::vector<std::string> before = testsupport::SplitLines(RenegadeCallinfo());
      std::vector<std::string> after = testsupport::SplitLines(door.Read("CALLINFO.BBS"));
      ASSERT_EQ(after.size(), before.size());
      EXPECT_EQ(after[4], "35");
    }
    {
      DoorFixture door;
      doortest::StartTenMinuteCall(door, "GTUSER.BBS", doortest::GtuserBbs());
      door.Run([&] { DoorExit(mode); });
      EXPECT_EQ(door.Read("GTUSER.BBS"), doortest::GtuserBbs());
    }
  }
}

TEST(DoorExitCases, ADoor32SysCallIsNeverWrittenBackAndALogOffGives62) {
  // Comm type 0 with /FD: the standard-I/O line, which the fixture's memory line stands for.
  const std::string door32 = testsupport::JoinLines(
      {"0", "0", "38400", "Test BBS 1.0", "1", "JANE DOE", "Jane", "20", "45", "1", "1"});
  for (const char *mode : {"Y", "G", "N"}) {
    SCOPED_TRACE(mode);
    DoorFixture door;
    doortest::StartCall(door, "DOOR32.SYS", door32, "ASK.CFG /FD");
    EXPECT_EQ(DropFileKind, 11);
    // The mode is made a std::string because comparing two char pointers would compare addresses
    // and not the text.
    EXPECT_EQ(door.Run([&] { DoorExit(mode); }), std::string(mode) == "G" ? 62 : 0);
    EXPECT_EQ(door.Read("DOOR32.SYS"), door32);
    // Leaving this kind alone is its normal ending, so the error screen of an unknown kind must
    // not appear.
    EXPECT_EQ(door.ScreenRow(20).find("Error writing"), std::string::npos);
  }
}

TEST(DoorExitCases, ALocalRunReturnsToDosWithoutWriteBack) {
  for (const char *mode : {"Y", "G", "N"}) {
    SCOPED_TRACE(mode);
    DoorFixture door;
    // A drop file lies ready although the run is local. It has to be the same, byte for byte, when
    // the door ends.
    door.Write("DOOR.SYS", doortest::GoldenDoorSysWith(7, "y"));
    door.SetCommandTail("LOCAL");
    doortest::SetIdentity();
    ASSERT_EQ(door.Run(DoorStart), std::nullopt);
    EXPECT_EQ(door.Run([&] { DoorExit(mode); }), 0);
    EXPECT_EQ(door.ScreenRow(2), "Returning you to DOS");
    EXPECT_EQ(hangUpRequested, 0);
    // Not even an "open" event is recorded: a local run leaves the line alone from start to end.
    EXPECT_TRUE(door.line.Events().empty());
    EXPECT_EQ(door.Read("DOOR.SYS"), doortest::GoldenDoorSysWith(7, "y"));
  }
}

// Without ANSI the "Y" messages are centred with blanks, a half going to the even neighbour.
TEST(DoorExitCases, CentringWithoutAnsi) {
  // The blanks are half of 80 less the length. 27 gives 26.5 and so 26, while 25 gives 27.5 and so
  // 28, the even neighbour in both. There is at least one blank: 79 would round to 0, and 200
  // would be negative, but both give 1.
  const std::pair<size_t, size_t> cases[] = {
      {27, 26}, // "Thank YOU FOR USING Askwell"
      {25, 28}, // a five-letter door name
      {26, 27}, {78, 1}, {79, 1}, {200, 1}, {0, 40},
  };
  for (const auto &[length, blanks] : cases)
    EXPECT_EQ(CentringBlanks(length), std::string(blanks, ' ')) << length;

  DoorFixture door;
  doortest::StartTenMinuteCall(door, "DOOR.SYS", doortest::GoldenDoorSys());
  // The ten-minute start turns ANSI on, so it can be switched off only after that.
  DropInfo.ansiTerminal = 0;
  door.Run([] { DoorExit("Y"); });
  // The second text is 35 characters without its closing blank, which gives 22.5 and so 22 blanks.
  EXPECT_EQ(door.TakeSent(), "\r\n" + std::string(26, ' ') + "Thank you for using Askwell\r\n" +
                                 "\r\n" + std::string(22, ' ') +
                                 "Please wait while Test BBS reloads. \r\n");
}

TEST(DoorExitCases, TheDoorNameAndBbsNameInTheFarewell) {
  DoorFixture door;
  doortest::StartTenMinuteCall(door, "DOOR.SYS", doortest::GoldenDoorSys());
  // The blanks would also move the text if they counted: trimmed, the line is 35 wide and starts
  // at column 22, while with all 12 characters it would be 39 wide and start at column 20.
  bbsName = "  Test BBS  ";
  door.Run([] { DoorExit("Y"); });
  EXPECT_EQ(door.TakeSent(), doortest::GoodbyeAnsi("Test BBS")) << "the BBS name is trimmed";
}

TEST(DoorExitCases, ATrappedErrorAddsTheVariantLogLine) {
  DoorFixture door;
  // The plain start leaves the clock alone, so the log line carries the start time 09:05:00.
  doortest::StartCall(door, "DOOR.SYS", doortest::GoldenDoorSys());
  // The error is set by hand, as if one had been trapped earlier. DoorExit then writes its own
  // form of the line, with "AT LINE" where the trap writes "in Line".
  trappedError = 53;
  trappedLocation = 10;
  EXPECT_EQ(door.Run([] { DoorExit("N"); }), 0);
  EXPECT_EQ(door.Read("HATCHWAY.ERR"),
            "Hatchway: ERROR #  53  AT LINE  10  ON 12-21-1998 AT 09:05:00\r\n");
}

TEST(DoorExitCases, AnUnknownKindShowsTheWriteBackError) {
  for (int16_t kind : {int16_t{0}, int16_t{12}, int16_t{-1}}) {
    DoorFixture door;
    doortest::StartCall(door, "DOOR.SYS", doortest::GoldenDoorSysWith(7, "y"));
    DropFileKind = kind;
    const uint64_t beeps = door.Beeps();
    const int64_t before = TimerTicks();
    // The failed write-back does not stop the ending: the log-off still hangs up and returns 62.
    EXPECT_EQ(door.Run([] { DoorExit("G"); }), 62) << kind;
    EXPECT_EQ(door.ScreenRow(20).substr(19), "Error writing System File!!");
    EXPECT_EQ(door.Beeps(), beeps + 1);
    // 4 times 18 is 72 ticks for the error screen and 4 times 36 is 144 for the hang-up, 216
    // together.
    EXPECT_EQ(TimerTicks() - before, 4 * 18 + 4 * 36) << "the 4-second screen, then the hang-up";
    EXPECT_EQ(door.Read("DOOR.SYS"), doortest::GoldenDoorSysWith(7, "y")) << "nothing written";
  }
}

} // namespace
