/*
 * Runs DORINFO drop files through ReadDorinfo and WriteDorinfo, checking the global DropInfo
 * record after the read and the bytes on disk after the write. A test first puts a file in place
 * under a chosen name, since the node number comes from that name, and then reads it. The write
 * builds on what the read left behind, such as the number of lines and texts too big for their
 * field, so both calls must run on the same state. The tests that loop over cases reset that state
 * first, so that nothing is carried from one case to the next.
 */
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <functional>

namespace {

using testsupport::FixtureBytes;

const char kFixture[] = "dropfile/dorinfo/DORINFO3.DEF";
const char kExpected[] = "dropfile/dorinfo/DORINFO3.expected";

class Dorinfo : public testsupport::DropFileTest {};

TEST_F(Dorinfo, ReadsLinesAndDefaults) {
  UseFixture(kFixture, "DORINFO3.DEF");
  ReadDorinfo();
  const DropInfoRecord &d = DropInfo;
  EXPECT_EQ(DropFileKind, 6);
  EXPECT_EQ(d.dropBbsName, "Example BBS");
  EXPECT_EQ(d.dropSysopFirst, "Mary");
  EXPECT_EQ(d.dropSysopLast, "Sysop");
  EXPECT_EQ(d.portName, "COM2");
  EXPECT_EQ(d.portNumber, 2);
  EXPECT_EQ(d.localMode, 0);
  EXPECT_EQ(d.dorinfoBaudLine, "9600 BAUD,N,8,1");
  // The rate is the part of the line in front of its first blank, so "9600 BAUD,N,8,1" gives
  // "9600".
  EXPECT_EQ(d.baudRate, "9600");
  EXPECT_EQ(d.lockedRate, "9600");
  EXPECT_EQ(d.recordLockingText, "0");
  EXPECT_EQ(d.firstName, "JOHN");
  EXPECT_EQ(d.lastName, "SMITH");
  EXPECT_EQ(d.userName, "JOHN SMITH");
  EXPECT_EQ(d.city, "Springfield, IL");
  EXPECT_EQ(d.graphicsText, "1");
  EXPECT_EQ(d.graphicsMode, -1);
  EXPECT_EQ(d.securityLevel, 30);
  EXPECT_EQ(d.minutesLeft, 30);
  EXPECT_EQ(d.optionalLastLine, "-1");
  EXPECT_EQ(d.nodeNumber, 3);
  EXPECT_EQ(d.localDisplay, -1);
  EXPECT_EQ(d.logonTime, "09:05");
  // 9 * 60 + 5 = 545, the logon time as minutes since midnight.
  EXPECT_EQ(d.logonMinute, 545);
  EXPECT_EQ(d.timesOn, 1);
  EXPECT_EQ(d.lastCallDate, "01-01-80");
}

TEST_F(Dorinfo, WriteBackMatchesGoldenFile) {
  UseFixture(kFixture, "DORINFO3.DEF");
  ReadDorinfo();
  DropInfo.timeLeft = 20; // 30 brought, 10 in the door
  WriteDorinfo();
  EXPECT_EQ(Written("DORINFO3.DEF"), FixtureBytes(kExpected));
}

TEST_F(Dorinfo, RoundTripOfANormalFileKeepsEveryByte) {
  // The input is the expected output of the test above, not the raw fixture: a write normalizes
  // some lines, so only a file already in that form can come back byte for byte.
  UseFixture(kExpected, "DORINFO3.DEF");
  ReadDorinfo();
  // timeLeft is what goes into the minutes line, so it must equal the minutes read for that line
  // to stay unchanged.
  DropInfo.timeLeft = DropInfo.minutesLeft;
  WriteDorinfo();
  EXPECT_EQ(Written("DORINFO3.DEF"), FixtureBytes(kExpected));
}

TEST_F(Dorinfo, NodeComesFromTheFileName) {
  // A digit from 1 up is the node itself; a 0, a letter or no character at all falls back to node
  // 1, and lower case names count too.
  const struct {
    const char *name;
    int16_t node;
  } cases[] = {{"DORINFO3.DEF", 3}, {"DORINFOA.DEF", 1}, {"DORINFO0.DEF", 1},
               {"DORINFO.DEF", 1},  {"dorinfo9.def", 9}};
  for (const auto &c : cases) {
    ResetAllState();
    UseFixture(kFixture, c.name);
    ReadDorinfo();
    EXPECT_EQ(DropInfo.nodeNumber, c.node) << c.name;
  }
}

// One change to the fixture and its effects: changes go in before the read, checkFields runs
// between read and write, and writtenLines is compared last. Line numbers count from 1.
struct LineCase {
  const char *name;
  std::vector<std::pair<size_t, std::string>> changes;
  std::function<void()> checkFields;
  std::vector<std::pair<size_t, std::string>> writtenLines;
};

TEST_F(Dorinfo, LineConversions) {
  // The written form can differ from the one read: a positive number gets a leading blank, so
  // "100" goes back as " 100", while "-3" stays as it is. The level 99999999999 is held at
  // 2147483647 in the record, yet its own text is written.
  const LineCase cases[] = {
      {"COM0 is a local call",
       {{4, "COM0"}, {5, "0 BAUD,N,8,1"}},
       [] {
         EXPECT_EQ(DropInfo.portNumber, 0);
         EXPECT_EQ(DropInfo.localMode, 1);
         EXPECT_EQ(DropInfo.baudRate, "LOCAL");
       },
       {{4, "COM0"}, {5, "0 BAUD,N,8,1"}}},
      {"a bare 1 is COM1",
       {{4, "1"}},
       [] { EXPECT_EQ(DropInfo.portNumber, 1); },
       {{4, "1"}}},
      {"a rate line without a blank gives no rate",
       {{5, "57600"}},
       [] {
         // An empty rate is not the same as "LOCAL": the call stays remote because COM2 is still a
         // real port.
         EXPECT_EQ(DropInfo.baudRate, "");
         EXPECT_EQ(DropInfo.localMode, 0);
       },
       {{5, "57600"}}},
      {"graphics 0 is off",
       {{10, "0"}},
       [] { EXPECT_EQ(DropInfo.graphicsMode, 0); },
       {{10, "0"}}},
      {"graphics 2 is on",
       {{10, "2"}},
       [] { EXPECT_EQ(DropInfo.graphicsMode, -1); },
       {{10, "2"}}},
      {"signed-blank numbers",
       {{11, "-3"}, {12, "100"}},
       [] { EXPECT_EQ(DropInfo.securityLevel, -3); },
       {{11, "-3"}, {12, " 100"}}},
      {"a level too big for 32 bits goes back as read",
       {{11, "99999999999"}},
       [] { EXPECT_EQ(DropInfo.securityLevel, 2147483647); },
       {{11, "99999999999"}}},
  };
  for (const LineCase &c : cases) {
    SCOPED_TRACE(c.name);
    ResetAllState();
    UseFixtureWith(kFixture, "DORINFO3.DEF", c.changes);
    ReadDorinfo();
    c.checkFields();
    DropInfo.timeLeft = DropInfo.minutesLeft;
    WriteDorinfo();
    std::vector<std::string> written = WrittenLines("DORINFO3.DEF");
    // Only the listed lines are compared; at() throws if the write gave fewer lines than expected.
    for (const auto &[number, text] : c.writtenLines)
      EXPECT_EQ(written.at(number - 1), text) << "line " << number;
  }
}

// The write gives back as many lines as were read, and ends them with CR LF even though this input
// uses a bare LF.
TEST_F(Dorinfo, TwelveLineFileIsWrittenBackWithTwelveLines) {
  std::vector<std::string> lines = testsupport::SplitLines(FixtureBytes(kFixture));
  lines.pop_back();
  UseDropFile("DORINFO3.DEF", testsupport::JoinLines(lines, "\n"));
  ReadDorinfo();
  WriteDorinfo();
  EXPECT_EQ(WrittenLines("DORINFO3.DEF").size(), 12u);
  // The first LF must be the one inside the first CR LF, which rules out a bare LF before it.
  EXPECT_EQ(Written("DORINFO3.DEF").find("\n"), Written("DORINFO3.DEF").find("\r\n") + 1);
}

// Lines past the end read as empty. An empty port is no real port, so the call is local, and the
// user name is just the blank that joins two empty names.
TEST_F(Dorinfo, EmptyPortLineOfAShortFileIsLocal) {
  UseDropFile("DORINFO1.DEF", "BBS\r\nA\r\nB\r\n");
  ReadDorinfo();
  EXPECT_EQ(DropInfo.localMode, 1);
  EXPECT_EQ(DropInfo.userName, " ");
  EXPECT_EQ(DropInfo.graphicsMode, -1) << "only a 0 turns graphics off";
}

} // namespace
