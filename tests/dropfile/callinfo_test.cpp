/*
 * Lays a CALLINFO.BBS in a test directory, lets ReadCallinfo fill the global DropInfo from it, and
 * compares the fields, then the file that WriteCallinfo puts in its place. The writer works from
 * what the reader left in DropInfo, both converted fields and kept line texts, so each write here
 * follows a read in the same test. The tests set timeLeft and minutesUsed between the two calls
 * where the times written back matter. As DropInfo outlives a single read, the table of cases
 * resets all state before each row.
 */
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <functional>

namespace {

using testsupport::FixtureBytes;

const char kFixture[] = "dropfile/callinfo/CALLINFO.BBS";
const char kExpected[] = "dropfile/callinfo/CALLINFO.expected";

class Callinfo : public testsupport::DropFileTest {};

TEST_F(Callinfo, ReadsEveryLine) {
  UseFixture(kFixture, "CALLINFO.BBS");
  ReadCallinfo();
  const DropInfoRecord &d = DropInfo;
  EXPECT_EQ(DropFileKind, 4);
  EXPECT_EQ(d.userName, "JOHN SMITH");
  EXPECT_EQ(d.baudRate, "9600");
  EXPECT_EQ(d.localMode, 0);
  EXPECT_EQ(d.city, "Springfield, IL");
  EXPECT_EQ(d.securityLevel, 30);
  EXPECT_EQ(d.minutesLeft, 60);
  EXPECT_EQ(d.graphicsText, "COLOR");
  EXPECT_EQ(d.graphicsMode, -1);
  EXPECT_EQ(d.password, "SECRET");
  EXPECT_EQ(d.recordNumber, 7);
  EXPECT_EQ(d.callinfoLines.text[10], "10:30");
  EXPECT_EQ(d.callinfoLines.text[11], "10:30 03/14/96");
  EXPECT_EQ(d.logonTime, "10:30");
  // Minutes since midnight: 10 * 60 + 30 = 630.
  EXPECT_EQ(d.logonMinute, 630);
  EXPECT_EQ(d.conferencesJoined, "ABC");
  EXPECT_EQ(d.filesToday, 1);
  EXPECT_EQ(d.downloadKLimit, 999);
  EXPECT_EQ(d.downloadKToday, 50);
  EXPECT_EQ(d.callinfoLines.number[16], 10240);
  EXPECT_EQ(d.homePhone, "217-555-0142");
  EXPECT_EQ(d.callinfoLines.text[18], "03/14/96 10:30");
  EXPECT_EQ(d.lastCallDate, "03-14-96");
  EXPECT_EQ(d.expertMode, "NOVICE");
  EXPECT_EQ(d.protocol, "Z");
  EXPECT_EQ(d.lastScanDate, "03/10/96");
  EXPECT_EQ(d.timesOn, 42);
  EXPECT_EQ(d.pageLength, 24);
  EXPECT_EQ(d.callinfoLines.text[24], "0");
  EXPECT_EQ(d.uploads, 7);
  EXPECT_EQ(d.downloads, 19);
  EXPECT_EQ(d.callinfoLines.text[27], "8  { Databits }");
  EXPECT_EQ(d.callinfoLines.text[28], "REMOTE");
  EXPECT_EQ(d.portName, "COM2");
  EXPECT_EQ(d.portNumber, 2);
  EXPECT_EQ(d.birthDate, "06/09/71");
  EXPECT_EQ(d.lockedRate, "38400");
  EXPECT_EQ(d.callinfoLines.text[32], "TRUE");
  EXPECT_EQ(d.callinfoLines.text[33], "MNP/V42BIS");
  EXPECT_EQ(d.errorCorrecting, -1);
  EXPECT_EQ(d.callinfoLines.text[34], "12/31/99 23:59");
  EXPECT_EQ(d.nodeNumber, 2);
  EXPECT_EQ(d.callinfoLines.text[36], "1");
  EXPECT_EQ(d.localDisplay, -1);
}

TEST_F(Callinfo, WriteBackMatchesGoldenFile) {
  UseFixture(kFixture, "CALLINFO.BBS");
  ReadCallinfo();
  DropInfo.timeLeft = 35; // 60 brought, 25 in the door
  DropInfo.minutesUsed = 40;
  WriteCallinfo();
  EXPECT_EQ(Written("CALLINFO.BBS"), FixtureBytes(kExpected));
}

TEST_F(Callinfo, RoundTripKeepsEveryByte) {
  UseFixture(kFixture, "CALLINFO.BBS");
  ReadCallinfo();
  // With all 60 minutes still left and 15 used, the writer arrives at the figures the fixture
  // already holds, so any differing byte is a line the round trip failed to keep.
  DropInfo.timeLeft = 60;
  DropInfo.minutesUsed = 15;
  WriteCallinfo();
  EXPECT_EQ(Written("CALLINFO.BBS"), FixtureBytes(kFixture));
}

// One row: the fixture lines to replace, a check run between the read and the write, and the lines
// expected in the written file. Line numbers count from 1.
struct LineCase {
  const char *name;
  std::vector<std::pair<size_t, std::string>> changes;
  std::function<void()> checkFields;
  std::vector<std::pair<size_t, std::string>> writtenLines;
};

TEST_F(Callinfo, LineConversions) {
  const LineCase cases[] = {
      {"rate codes", {{2, "0"}}, [] { EXPECT_EQ(DropInfo.baudRate, "2400"); }, {{2, "0"}}},
      {"code 1", {{2, "1"}}, [] { EXPECT_EQ(DropInfo.baudRate, "300"); }, {{2, "1"}}},
      {"code 2", {{2, "2"}}, [] { EXPECT_EQ(DropInfo.baudRate, "1200"); }, {{2, "2"}}},
      {"code 4", {{2, "4"}}, [] { EXPECT_EQ(DropInfo.baudRate, "19200"); }, {{2, "4"}}},
      {"code 5 is local",
       {{2, "5"}},
       [] {
         EXPECT_EQ(DropInfo.baudRate, "LOCAL");
         EXPECT_EQ(DropInfo.localMode, 1);
       },
       {{2, "5"}}},
      {"line 28 local in lower case",
       {{2, "2"}, {28, "local"}},
       [] {
         EXPECT_EQ(DropInfo.baudRate, "LOCAL");
         EXPECT_EQ(DropInfo.localMode, 1);
       },
       {{2, "5"}, {28, "local"}}},
      {"a code outside the table goes back as read",
       {{2, "6"}},
       [] { EXPECT_EQ(DropInfo.baudRate, "6"); },
       {{2, "6"}}},
      {"a rate text goes back as read",
       {{2, "14400"}},
       [] { EXPECT_EQ(DropInfo.baudRate, "14400"); },
       {{2, "14400"}}},
      {"COLOR in lower case is no colour",
       {{6, "color"}},
       [] { EXPECT_EQ(DropInfo.graphicsMode, 0); },
       {{6, "color"}}},
      {"a bare port number names the port",
       {{29, "1"}},
       [] {
         EXPECT_EQ(DropInfo.portNumber, 1);
         EXPECT_EQ(DropInfo.localMode, 0);
       },
       {{29, "1"}}},
      {"COM0 is local",
       {{29, "COM0"}},
       [] { EXPECT_EQ(DropInfo.baudRate, "LOCAL"); },
       {{2, "5"}, {29, "COM0"}}},
      {"node 0 is node 1", {{35, "0"}}, [] { EXPECT_EQ(DropInfo.nodeNumber, 1); }, {{35, "1"}}},
      {"no MNP",
       {{33, "Normal Connection"}},
       [] { EXPECT_EQ(DropInfo.errorCorrecting, 0); },
       {{33, "Normal Connection"}}},
      {"the date is the first eight characters",
       {{18, "03-14-1996 10:30"}},
       [] { EXPECT_EQ(DropInfo.lastCallDate, "03-14-19"); },
       {{18, "03-14-1996 10:30"}}},
      {"a number line too big for 32 bits goes back as read",
       {{16, "9999999999"}},
       [] { EXPECT_EQ(DropInfo.callinfoLines.number[16], 2147483647); },
       {{16, "9999999999"}}},
  };
  for (const LineCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset a row could pass on a value left behind by the row before it.
    ResetAllState();
    UseFixtureWith(kFixture, "CALLINFO.BBS", c.changes);
    ReadCallinfo();
    c.checkFields();
    WriteCallinfo();
    std::vector<std::string> written = WrittenLines("CALLINFO.BBS");
    // The lines are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(written.size(), 36u);
    for (const auto &[number, text] : c.writtenLines)
      EXPECT_EQ(written[number - 1], text) << "line " << number;
  }
}

TEST_F(Callinfo, ShortFileLeavesTheDefaultsOfTheLastLines) {
  std::vector<std::string> lines = testsupport::SplitLines(FixtureBytes(kFixture));
  lines.resize(30);
  UseDropFile("CALLINFO.BBS", testsupport::JoinLines(lines, "\n"));
  ReadCallinfo();
  EXPECT_EQ(DropInfo.lockedRate, "");
  EXPECT_EQ(DropInfo.nodeNumber, 1);
  EXPECT_EQ(DropInfo.errorCorrecting, 0);
  WriteCallinfo();
  std::vector<std::string> written = WrittenLines("CALLINFO.BBS");
  ASSERT_EQ(written.size(), 36u);
  EXPECT_EQ(written[34], "1");
  EXPECT_EQ(written[35], "");
}

} // namespace
