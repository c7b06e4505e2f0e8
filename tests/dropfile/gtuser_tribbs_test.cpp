/*
 * Covers two drop file formats. GTUSER.BBS is a single line of blank-separated words that is only
 * read here, with the minutes left worked out from the clock, so the time of day matters to its
 * results. TRIBBS.SYS has one value per line and is also written back, with timeLeft as the new
 * minutes. Both readers fill the global DropInfo, and the TRIBBS one can also replace the global
 * sysop names, which is why some tests set values beforehand to see whether they survive.
 */
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "state/state.h"
#include "support/drop_files.h"

namespace {

using testsupport::FixtureBytes;

class Gtuser : public testsupport::DropFileTest {};

TEST_F(Gtuser, TakesTheLineApart) {
  clock.Set({1998, 12, 21, 10, 25, 0}); // logged on ten minutes ago
  // The line holds neither port nor node, so the values set before the read must still be there
  // after it.
  DropInfo.portNumber = 2; // from the configuration
  DropInfo.nodeNumber = 4;
  UseFixture("dropfile/gtuser/GTUSER.BBS", "GTUSER.BBS");
  ReadGtuser();
  const DropInfoRecord &d = DropInfo;
  EXPECT_EQ(DropFileKind, 9);
  EXPECT_EQ(d.securityLevel, 27);
  EXPECT_EQ(d.firstName, "JOHN");
  EXPECT_EQ(d.lastName, "SMITH");
  EXPECT_EQ(d.userName, "JOHN SMITH");
  EXPECT_EQ(d.lockedRate, "19200");
  EXPECT_EQ(d.baudRate, "2400");
  EXPECT_EQ(d.graphicsMode, -1);
  EXPECT_EQ(d.lastCallDate, "03-14-96");
  EXPECT_EQ(d.logonTime, "10:15");
  EXPECT_EQ(d.logonMinute, 615);
  // The smaller of the two limits counts, less the time since logon: 45 - (10:25 - 10:15) = 35.
  EXPECT_EQ(d.minutesLeft, 35) << "60 left, 45 allowed, 10 used";
  EXPECT_EQ(d.localDisplay, -1);
  EXPECT_EQ(d.portNumber, 2);
  EXPECT_EQ(d.nodeNumber, 4);
}

// The level is 62 minus the letter's place in the order 0-9, A-Z, a-z: '0' is at place 0 and gives
// 62, 'A' at 10 gives 52, 'z' at 61 gives 1. A character outside that order gives 63; '\x82' tries
// one that is negative where char is signed.
TEST_F(Gtuser, SecurityLetters) {
  const struct {
    char letter;
    int32_t level;
  } cases[] = {{'0', 62}, {'9', 53}, {'A', 52}, {'Z', 27}, {'a', 26},
               {'z', 1},  {'#', 63}, {'\x82', 63}};
  for (const auto &c : cases) {
    ResetAllState();
    UseDropFile("GTUSER.BBS", std::string(1, c.letter) + " JOHN SMITH 1 2400 ANSI 01-01-96 60 "
                                                         "45 X 09:00\r\n");
    ReadGtuser();
    EXPECT_EQ(DropInfo.securityLevel, c.level) << c.letter;
  }
}

TEST_F(Gtuser, FieldCases) {
  // The clock stands at 09:05 here, so a logon at 09:00 has used 5 minutes: min(60, 90) - 5 = 55.
  // A ';' as last name becomes a blank, hence two blanks after JOHN. In "19200,LOCAL" the locked
  // rate comes before the comma and the connect rate after it. Only upper case ANSI turns graphics
  // on. With no logon time the logon counts as midnight, which makes 0 - 545 = -545.
  const struct {
    const char *line;
    const char *userName, *baudRate, *lockedRate;
    int16_t localMode, graphicsMode, minutesLeft;
  } cases[] = {
      {"A JOHN ; 1 LOCAL ANSI 01-01-96 60 90 X 09:00", "JOHN  ", "LOCAL", "", 1, -1, 55},
      {"A JOHN SMITH 1 19200,LOCAL NONE 01-01-96 30 90 X 09:05", "JOHN SMITH", "LOCAL", "19200",
       1, 0, 30},
      {"A JOHN SMITH 1 9600 ansi 01-01-96 30 20 X 09:05", "JOHN SMITH", "9600", "", 0, 0, 20},
      // Fewer words: what is missing is empty, and no minutes are left at 09:05.
      {"A JOHN SMITH", "JOHN ", "", "", 0, 0, -545},
      {"A", " ", "", "", 0, 0, -545},
      // Minutes beyond any range are held, never wrapped round by the minutes used.
      {"A JOHN SMITH 1 9600 ANSI 01-01-96 -999999999999999999999999999999 90 X 09:00", "JOHN SMITH",
       "9600", "", 0, -1, -32768},
      {"A JOHN SMITH 1 9600 ANSI 01-01-96 60 -999999999999999999999999999999 X 09:00", "JOHN SMITH",
       "9600", "", 0, -1, -32768},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ResetAllState();
    UseDropFile("GTUSER.BBS", std::string(c.line) + "\r\n");
    ReadGtuser();
    EXPECT_EQ(DropInfo.userName, c.userName);
    EXPECT_EQ(DropInfo.baudRate, c.baudRate);
    EXPECT_EQ(DropInfo.lockedRate, c.lockedRate);
    EXPECT_EQ(DropInfo.localMode, c.localMode);
    EXPECT_EQ(DropInfo.graphicsMode, c.graphicsMode);
    EXPECT_EQ(DropInfo.minutesLeft, c.minutesLeft);
  }
}

// 00:05 is minute 5 and 23:50 is minute 1430. The difference of -1425 is taken round by a day of
// 1440 minutes to 15, and 60 - 15 = 45.
TEST_F(Gtuser, ElapsedTimeAcrossMidnight) {
  clock.Set({1998, 12, 22, 0, 5, 0});
  UseDropFile("GTUSER.BBS", "A JOHN SMITH 1 2400 ANSI 01-01-96 60 60 X 23:50\r\n");
  ReadGtuser();
  EXPECT_EQ(DropInfo.minutesLeft, 45) << "15 minutes used, not -1425";
}

class Tribbs : public testsupport::DropFileTest {};

const char kTribbs[] = "dropfile/tribbs/TRIBBS.SYS";

TEST_F(Tribbs, ReadsLinesUnstrippedButTheMarkedOnes) {
  // Configured names are set first to show that a two-word sysop name in the file replaces both.
  sysopFirstName = "Conf";
  sysopLastName = "Igured";
  UseFixture(kTribbs, "TRIBBS.SYS");
  ReadTribbs();
  const DropInfoRecord &d = DropInfo;
  EXPECT_EQ(DropFileKind, 10);
  EXPECT_EQ(d.recordNumber, 7);
  EXPECT_EQ(d.userName, "John Smith  ") << "trailing blanks kept";
  EXPECT_EQ(d.firstName, "John");
  EXPECT_EQ(d.password, "SECRET");
  EXPECT_EQ(d.securityLevel, 50);
  EXPECT_EQ(d.expertMode, "N");
  EXPECT_EQ(d.ansiTerminal, -1);
  EXPECT_EQ(d.minutesLeft, 45);
  EXPECT_EQ(d.homePhone, "217-555-0142");
  EXPECT_EQ(d.city, "Springfield, IL");
  EXPECT_EQ(d.birthDate, "06/09/71");
  EXPECT_EQ(d.nodeNumber, 2);
  EXPECT_EQ(d.portNumber, 1);
  EXPECT_EQ(d.baudRate, "9600");
  EXPECT_EQ(d.lockedRate, "9600") << "0 is a copy of the connect rate";
  EXPECT_EQ(d.tribbsLine15, "Y");
  EXPECT_EQ(d.errorCorrecting, -1);
  EXPECT_EQ(d.dropBbsName, "Example BBS");
  EXPECT_EQ(sysopFullName, "Mary Sysop");
  EXPECT_EQ(sysopFirstName, "Mary");
  EXPECT_EQ(sysopLastName, "Sysop");
  EXPECT_EQ(d.localDisplay, -1);
  EXPECT_EQ(d.logonTime, "09:05");
  EXPECT_EQ(d.timesOn, 1);
  EXPECT_EQ(d.lastCallDate, "01-01-80");
}

TEST_F(Tribbs, WriteBackMatchesGoldenFile) {
  UseFixture(kTribbs, "TRIBBS.SYS");
  ReadTribbs();
  DropInfo.timeLeft = 30;
  WriteTribbs();
  EXPECT_EQ(Written("TRIBBS.SYS"), FixtureBytes("dropfile/tribbs/TRIBBS.expected"));
}

TEST_F(Tribbs, RoundTripKeepsEveryByte) {
  UseFixture("dropfile/tribbs/TRIBBS.expected", "TRIBBS.SYS");
  ReadTribbs();
  // The expected file was made with 30 minutes left, so the same value is needed for its minutes
  // line to match.
  DropInfo.timeLeft = 30;
  WriteTribbs();
  EXPECT_EQ(Written("TRIBBS.SYS"), FixtureBytes("dropfile/tribbs/TRIBBS.expected"));
}

// A rate of 0 means a local call and is written as "0" again, not as "LOCAL". A sysop name of one
// word, once stripped, sets the full name but cannot be split, so the configured first and last
// names stay.
TEST_F(Tribbs, LocalRatesAndTheSysopName) {
  sysopFirstName = "Conf";
  sysopLastName = "Igured";
  UseFixtureWith(kTribbs, "TRIBBS.SYS", {{13, "0"}, {14, "0"}, {18, "  Mary  "}});
  ReadTribbs();
  EXPECT_EQ(DropInfo.baudRate, "LOCAL");
  EXPECT_EQ(DropInfo.lockedRate, "LOCAL");
  EXPECT_EQ(sysopFullName, "Mary");
  EXPECT_EQ(sysopFirstName, "Conf");
  EXPECT_EQ(sysopLastName, "Igured");
  WriteTribbs();
  std::vector<std::string> written = WrittenLines("TRIBBS.SYS");
  EXPECT_EQ(written[12], "0");
  EXPECT_EQ(written[13], "0");
  EXPECT_EQ(written[17], "Mary");
}

// A missing rate line is empty, not "0", so the call is not taken as local. "John" has no blank
// after it and so gives no first name. The write still produces the full 18 lines.
TEST_F(Tribbs, ShortFileGivesARemoteCallWithNoRate) {
  UseDropFile("TRIBBS.SYS", "7\nJohn\n");
  ReadTribbs();
  EXPECT_EQ(DropInfo.baudRate, "");
  EXPECT_EQ(DropInfo.localMode, 0);
  EXPECT_EQ(DropInfo.firstName, "");
  WriteTribbs();
  EXPECT_EQ(WrittenLines("TRIBBS.SYS").size(), 18u);
}

} // namespace
