#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "platform/process.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <filesystem>
#include <functional>

#include <csignal>
#include <sys/resource.h>

namespace {

using testsupport::FixtureBytes;
using testsupport::JoinLines;
using testsupport::SplitLines;

class DoorSys : public testsupport::DropFileTest {
protected:
  // Starts from the complete 52-line file and replaces only the given lines, numbered from 1. The
  // line end applies to the whole file.
  void UseFullWith(const std::vector<std::pair<size_t, std::string>> &changes,
                   const std::string &end = "\r\n") {
    UseFixtureWith("dropfile/door_sys/full.sys", "DOOR.SYS", changes, end);
  }
  // Declaring this name hides the base class's version that takes a file name, so the call has to
  // be qualified.
  std::vector<std::string> WrittenLines() { return DropFileTest::WrittenLines("DOOR.SYS"); }
};

TEST_F(DoorSys, ReadsEveryLineIntoItsField) {
  UseFixture("dropfile/door_sys/full.sys", "DOOR.SYS");
  ReadDoorSys();
  EXPECT_EQ(DropFileKind, 3);
  const DropInfoRecord &d = DropInfo;
  EXPECT_EQ(d.portName, "COM2:");
  EXPECT_EQ(d.portNumber, 2);
  EXPECT_EQ(d.doorSysBaud, "9600");
  EXPECT_EQ(d.baudRate, "9600");
  EXPECT_EQ(d.localMode, 0);
  EXPECT_EQ(d.dataBits, 8);
  EXPECT_EQ(d.nodeNumber, 3);
  EXPECT_EQ(d.lockedRate, "19200");
  EXPECT_EQ(d.localDisplay, -1);
  EXPECT_EQ(d.printerOn, 0) << "a lower-case y is not Y";
  EXPECT_EQ(d.pageBell, 0);
  EXPECT_EQ(d.callerAlarm, -1);
  EXPECT_EQ(d.userName, "JOHN Q SMITH");
  EXPECT_EQ(d.city, "Springfield, IL");
  EXPECT_EQ(d.homePhone, "217-555-0142");
  EXPECT_EQ(d.dataPhone, "217-555-0199");
  EXPECT_EQ(d.password, "SECRET");
  EXPECT_EQ(d.securityLevel, 100);
  EXPECT_EQ(d.timesOn, 42);
  EXPECT_EQ(d.lastCallDate, "03-14-88");
  EXPECT_EQ(d.secondsLeftText, "3600");
  EXPECT_EQ(d.minutesLeft, 60);
  EXPECT_EQ(d.graphicsText, "RIP");
  // RIP counts as graphics, as GR does; N gives 0.
  EXPECT_EQ(d.graphicsMode, -1);
  EXPECT_EQ(d.pageLength, 24);
  EXPECT_EQ(d.expertMode, "Y");
  EXPECT_EQ(d.conferencesJoined, "1,2,3");
  EXPECT_EQ(d.conference, "7");
  EXPECT_EQ(d.expirationDate, "12/31/99");
  EXPECT_EQ(d.recordNumber, 117);
  EXPECT_EQ(d.protocol, "Z");
  EXPECT_EQ(d.uploads, 5);
  EXPECT_EQ(d.downloads, 19);
  EXPECT_EQ(d.downloadKToday, 120);
  EXPECT_EQ(d.downloadKLimit, 5000);
  EXPECT_EQ(d.birthDate, "06/09/71");
  EXPECT_EQ(d.mainDir, "C:\\BBS\\MAIN\\");
  EXPECT_EQ(d.genDir, "C:\\BBS\\GEN\\");
  EXPECT_EQ(d.sysopNameText, "Mary Sysop");
  EXPECT_EQ(d.alias, "Sparky");
  EXPECT_EQ(d.eventTime, "23:00");
  EXPECT_EQ(d.errorCorrecting, -1);
  EXPECT_EQ(d.ngAnsi, "N");
  EXPECT_EQ(d.recordLockingText, "Y");
  EXPECT_EQ(d.recordLocking, -1);
  EXPECT_EQ(d.defaultColor, 7);
  EXPECT_EQ(d.timeCredits, 0);
  EXPECT_EQ(d.lastScanDate, "04/28/98");
  EXPECT_EQ(d.logonTime, "08:50");
  // 08:50 is 8 * 60 + 50 = 530 minutes since midnight.
  EXPECT_EQ(d.logonMinute, 530);
  EXPECT_EQ(d.lastCallTime, "21:07");
  EXPECT_EQ(d.filesPerDay, 10);
  EXPECT_EQ(d.filesToday, 2);
  EXPECT_EQ(d.uploadK, 1234);
  EXPECT_EQ(d.downloadK, 5678);
  EXPECT_EQ(d.userComment, "Regular user");
  EXPECT_EQ(d.doorsOpened, 3);
  EXPECT_EQ(d.messagesLeft, 12);
}

TEST_F(DoorSys, WriteBackMatchesGoldenFile) {
  UseFixture("dropfile/door_sys/full.sys", "DOOR.SYS");
  ReadDoorSys();
  DropInfo.timeLeft = 55;      // 60 brought, 10 in the door, 5 given by the sysop
  DropInfo.securityLevel = 102; // raised twice by the sysop
  WriteDoorSys();
  EXPECT_EQ(Written("DOOR.SYS"), FixtureBytes("dropfile/door_sys/full.expected"));
}

TEST_F(DoorSys, RoundTripOfANormalFileKeepsEveryByte) {
  // The input is the expected output of the test above, already in the writer's own form. full.sys
  // would not do, because its lower-case y, for one, goes back as N.
  UseFixture("dropfile/door_sys/full.expected", "DOOR.SYS");
  ReadDoorSys();
  DropInfo.timeLeft = DropInfo.minutesLeft;
  WriteDoorSys();
  EXPECT_EQ(Written("DOOR.SYS"), FixtureBytes("dropfile/door_sys/full.expected"));
}

// One row: the lines to replace in the full file, the check made after reading, and the lines to
// find after writing.
struct LineCase {
  const char *name;
  std::vector<std::pair<size_t, std::string>> changes;
  std::function<void()> checkFields;
  std::vector<std::pair<size_t, std::string>> writtenLines; // line number, text written back
};

TEST_F(DoorSys, LineConversions) {
  const LineCase cases[] = {
      {"LOCAL in any case is COM0:",
       {{1, "local"}},
       [] {
         EXPECT_EQ(DropInfo.portName, "COM0:");
         EXPECT_EQ(DropInfo.portNumber, 0);
         EXPECT_EQ(DropInfo.baudRate, "LOCAL");
         EXPECT_EQ(DropInfo.localMode, 1);
       },
       {{1, "COM0:"}, {2, "9600"}}},
      {"COM16 is no port",
       {{1, "COM16"}},
       [] {
         EXPECT_EQ(DropInfo.portNumber, 0);
         EXPECT_EQ(DropInfo.localMode, 1);
         EXPECT_EQ(DropInfo.baudRate, "LOCAL");
       },
       {{1, "COM16"}}},
      {"an empty line 1 is a local call",
       {{1, ""}},
       [] { EXPECT_EQ(DropInfo.localMode, 1); },
       {{1, ""}}},
      {"a bare port number names that port",
       {{1, "2"}},
       [] {
         EXPECT_EQ(DropInfo.portNumber, 2);
         EXPECT_EQ(DropInfo.localMode, 0);
         EXPECT_EQ(DropInfo.baudRate, "9600");
       },
       {{1, "2"}}},
      {"COM15 is the last port",
       {{1, "COM15"}},
       [] { EXPECT_EQ(DropInfo.portNumber, 15); },
       {{1, "COM15"}}},
      {"date with dashes and two-digit year",
       {{17, "03-14-88"}},
       [] { EXPECT_EQ(DropInfo.lastCallDate, "03-14-88"); },
       {{17, "03-14-88"}}},
      {"graphics gr",
       {{20, "gr"}},
       [] { EXPECT_EQ(DropInfo.graphicsMode, -1); },
       {{20, "GR"}}},
      {"graphics N",
       {{20, "n"}},
       [] { EXPECT_EQ(DropInfo.graphicsMode, 0); },
       {{20, "N"}}},
      {"flags in lower case are false",
       {{6, "y"}, {8, "y"}, {9, "y"}},
       [] {
         // Only a capital Y is true. The writer puts out the flag and not the text it read, so "y"
         // goes back as "N".
         EXPECT_EQ(DropInfo.localDisplay, 0);
         EXPECT_EQ(DropInfo.pageBell, 0);
         EXPECT_EQ(DropInfo.callerAlarm, 0);
       },
       {{6, "N"}, {8, "N"}, {9, "N"}}},
      {"no logon time: the door's start",
       {{44, ""}},
       [] {
         EXPECT_EQ(DropInfo.logonTime, "09:05");
         EXPECT_EQ(DropInfo.logonMinute, 545);
       },
       {{44, "09:05"}}},
      {"numbers are normalised",
       {{3, " 08 "}, {16, "42 calls"}, {28, "+5"}},
       [] {
         // Leading blanks, a plus sign and any text after the digits are accepted. The writer
         // prints the value, so " 08 " goes back as 8 and "42 calls" as 42.
         EXPECT_EQ(DropInfo.dataBits, 8);
         EXPECT_EQ(DropInfo.timesOn, 42);
         EXPECT_EQ(DropInfo.uploads, 5);
       },
       {{3, "8"}, {16, "42"}, {28, "5"}}},
      {"halves go to the even neighbour",
       {{21, "24.5"}, {51, "3.5"}, {47, "-2.5"}},
       [] {
         // A half is rounded to the even whole number: 24.5 goes down to 24, 3.5 up to 4, and -2.5
         // to -2.
         EXPECT_EQ(DropInfo.pageLength, 24);
         EXPECT_EQ(DropInfo.doorsOpened, 4);
         EXPECT_EQ(DropInfo.filesToday, -2);
       },
       {{21, "24"}, {51, "4"}, {47, "-2"}}},
      {"a number too big for 16 bits goes back as read",
       {{16, "40000"}, {26, "-40000"}},
       [] {
         // The field stops at the 16-bit limit, 32767 for 40000 and -32768 for -40000. The text
         // read is kept as well, so a door that changes nothing returns the BBS's own number.
         EXPECT_EQ(DropInfo.timesOn, 32767);
         EXPECT_EQ(DropInfo.recordNumber, -32768);
       },
       {{16, "40000"}, {26, "-40000"}}},
      {"a number too big for 32 bits goes back as read",
       {{15, "99999999999"}},
       [] { EXPECT_EQ(DropInfo.securityLevel, 2147483647); },
       {{15, "99999999999"}}},
  };
  for (const LineCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from fresh state, so neither fields nor kept texts of the previous row can
    // reach its output.
    ResetAllState();
    UseFullWith(c.changes);
    ReadDoorSys();
    c.checkFields();
    DropInfo.timeLeft = DropInfo.minutesLeft;
    WriteDoorSys();
    std::vector<std::string> written = WrittenLines();
    // Ends the test before the lines are indexed, should the file have come out shorter.
    ASSERT_EQ(written.size(), 52u);
    for (const auto &[number, text] : c.writtenLines)
      EXPECT_EQ(written[number - 1], text) << "line " << number;
  }
}

TEST_F(DoorSys, TimeLeftIsWhatIsWrittenAsLine19) {
  UseFixture("dropfile/door_sys/full.sys", "DOOR.SYS");
  ReadDoorSys();
  DropInfo.timeLeft = 0;
  WriteDoorSys();
  EXPECT_EQ(WrittenLines()[18], "0");
}

TEST_F(DoorSys, ChangedOversizeFieldIsWrittenAsItsValue) {
  UseFullWith({{15, "99999999999"}});
  ReadDoorSys();
  // The field was held at 2147483647 on reading. One less no longer matches the kept text, so the
  // writer must use the value, 2147483646, and not 99999999999.
  DropInfo.securityLevel -= 1; // the sysop lowered it
  WriteDoorSys();
  EXPECT_EQ(WrittenLines()[14], "2147483646");
}

TEST_F(DoorSys, ShortFormsAreWrittenBackShort) {
  struct {
    std::vector<std::pair<size_t, std::string>> changes;
    size_t lines;
  } cases[] = {
      {{{33, ""}}, 32},
      {{{34, ""}}, 33},
      {{{33, ""}, {34, ""}}, 32},
  };
  for (const auto &c : cases) {
    ResetAllState();
    UseFullWith(c.changes);
    ReadDoorSys();
    // timeLeft is not set first, as only the number of lines is compared.
    WriteDoorSys();
    EXPECT_EQ(WrittenLines().size(), c.lines);
  }
}

TEST_F(DoorSys, ShortFileLeavesMissingLinesEmpty) {
  std::vector<std::string> lines = SplitLines(FixtureBytes("dropfile/door_sys/full.sys"));
  lines.resize(31);
  UseDropFile("DOOR.SYS", JoinLines(lines));
  ReadDoorSys();
  EXPECT_EQ(DropInfo.birthDate, "");
  EXPECT_EQ(DropInfo.mainDir, "");
  EXPECT_EQ(DropInfo.messagesLeft, 0);
  EXPECT_EQ(DropInfo.logonTime, "09:05");
  WriteDoorSys();
  std::vector<std::string> written = WrittenLines();
  ASSERT_EQ(written.size(), 32u);
  EXPECT_EQ(written[31], "");
}

TEST_F(DoorSys, LineFeedOnlyFileReadsLikeCrLf) {
  UseFullWith({}, "\n");
  ReadDoorSys();
  DropInfo.timeLeft = 55;
  DropInfo.securityLevel = 102;
  WriteDoorSys();
  // The expected bytes are those of the CR LF test, so the line ends of the input do not carry
  // over into the output.
  EXPECT_EQ(Written("DOOR.SYS"), FixtureBytes("dropfile/door_sys/full.expected"));
}

TEST_F(DoorSys, MissingFileIsAFatalError) {
  // Only the path is set and no file is made, so the read has to fail on opening.
  dropFilePath = dir / "DOOR.SYS";
  try {
    ReadDoorSys();
    FAIL() << "no error";
  } catch (const DoorError &e) {
    EXPECT_EQ(e.number, 53);
  }
  EXPECT_EQ(DropFileKind, 3) << "the kind is set before the file is opened";
}

TEST_F(DoorSys, FileFoundWithoutRegardToCase) {
  UseFixture("dropfile/door_sys/full.sys", "door.sys");
  // The file on disk has a lower-case name while the door is told the upper-case one. Both the
  // read and the write-back have to find the existing file.
  dropFilePath = dir / "DOOR.SYS";
  ReadDoorSys();
  DropInfo.timeLeft = 55;
  DropInfo.securityLevel = 102;
  WriteDoorSys();
  EXPECT_EQ(testsupport::ReadFileBytes(dir / "door.sys"),
            FixtureBytes("dropfile/door_sys/full.expected"));
  EXPECT_FALSE(std::filesystem::exists(dir / "DOOR.SYS")) << "the same file is replaced";
}

} // namespace

namespace {

TEST_F(DoorSys, WriteBackReplacesTheLinkedFileAndKeepsItsMode) {
  // The link and its target lie in different directories, which shows whether the writer follows
  // the link or puts a new file in its place.
  std::filesystem::create_directory(dir / "real");
  testsupport::WriteFileBytes(dir / "real/DOOR.SYS", FixtureBytes("dropfile/door_sys/full.sys"));
  // A mode unlike the usual default for new files, so it survives only if the writer carries it
  // over to the replacement.
  std::filesystem::permissions(dir / "real/DOOR.SYS", std::filesystem::perms(0640));
  std::filesystem::create_symlink(dir / "real/DOOR.SYS", dir / "DOOR.SYS");
  dropFilePath = dir / "DOOR.SYS";
  ReadDoorSys();
  DropInfo.timeLeft = 55;
  DropInfo.securityLevel = 102;
  WriteDoorSys();
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "DOOR.SYS"));
  EXPECT_EQ(testsupport::ReadFileBytes(dir / "real/DOOR.SYS"),
            FixtureBytes("dropfile/door_sys/full.expected"));
  EXPECT_EQ(std::filesystem::status(dir / "real/DOOR.SYS").permissions(),
            std::filesystem::perms(0640));
  // Looks in the target's directory, beside the file that was replaced.
  for (const auto &entry : std::filesystem::directory_iterator(dir / "real"))
    EXPECT_EQ(entry.path().filename(), "DOOR.SYS") << "no new file is left behind";
}

} // namespace

namespace {

// A write-back that fails half-way (here the file-size limit stands in for a full disk) leaves the
// BBS's file as it was, and leaves nothing beside it; the failure is still the fatal error 61.
TEST_F(DoorSys, AWriteBackThatFailsHalfWayLeavesTheFileWhole) {
  UseFixture("dropfile/door_sys/full.sys", "DOOR.SYS");
  ReadDoorSys();
  DropInfo.timeLeft = 55;
  struct sigaction ignore{}, previous{};
  ignore.sa_handler = SIG_IGN;
  // Going over the file-size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored, the write call returns an error that the writer can report.
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit found{};
  getrlimit(RLIMIT_FSIZE, &found);
  rlimit small = found;
  // Only the soft limit is lowered, so it can be raised again without privileges. 100 bytes is
  // less than the new text needs, so the write breaks off part-way.
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  // Stays 0 if nothing is thrown, so a write that wrongly succeeds fails the check for 61.
  int16_t number = 0;
  try {
    WriteDoorSys();
  } catch (const DoorError &e) {
    number = e.number;
  }
  // Both settings belong to the whole process and are put back before any check can report. The
  // limit goes first, so the signal's old action is not in force while the limit is still low.
  setrlimit(RLIMIT_FSIZE, &found);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(number, 61);
  // The comparison is with the file as it was laid out, not with the expected new text: not even
  // the part that fitted may show.
  EXPECT_EQ(Written("DOOR.SYS"), FixtureBytes("dropfile/door_sys/full.sys"));
  for (const auto &entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename(), "DOOR.SYS") << "no new file is left behind";
}

} // namespace
