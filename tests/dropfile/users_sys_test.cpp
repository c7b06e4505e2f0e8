/*
 * Checks the USERS.SYS kind of call, whose data is spread over PCBOARD.SYS, USERS.SYS, PCBOARD.DAT
 * and the USERS file. UseCall lays the files out, ReadUsersSys merges them into the global
 * DropInfo record, and WriteUsersSys updates USERS.SYS, the caller's record in USERS and
 * PCBOARD.SYS from it. What is written also depends on hangUpRequested and localMode, so tests set
 * these between read and write. The DayNumber tests at the end cover the day count used for the
 * binary dates.
 */
#include "dropfile/day_number.h"
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "platform/process.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <filesystem>

namespace {

using testsupport::FixtureBytes;
using testsupport::Le16;
using testsupport::Patched;

class UsersSys : public testsupport::DropFileTest {
protected:
  void UseCall(const std::string &usersSys = FixtureBytes("dropfile/pcboard/USERS.SYS")) {
    UseFixture("dropfile/pcboard/PCBOARD.SYS", "PCBOARD.SYS");
    UseDropFile("USERS.SYS", usersSys);
    UsePcboardFiles();
  }
  static std::string Fixture() { return FixtureBytes("dropfile/pcboard/USERS.SYS"); }
  // Reads the call, lets the caller spend `used` minutes, and writes it back.
  void ReadAndWrite(int16_t used = 0) {
    ReadUsersSys();
    DropInfo.minutesUsed = used;
    // Time left is set apart from the minutes used, so a test that passes `used` still writes back
    // the minutes left as read.
    DropInfo.timeLeft = DropInfo.minutesLeft;
    WriteUsersSys();
  }
};

TEST_F(UsersSys, ReadsTheCallerFromAllFourFiles) {
  UseCall();
  ReadUsersSys();
  const DropInfoRecord &d = DropInfo;
  EXPECT_EQ(DropFileKind, 2);
  // PCBOARD.SYS
  EXPECT_EQ(d.baudRate, "14400");
  EXPECT_EQ(d.localDisplay, -1);
  EXPECT_EQ(d.recordNumber, 2);
  EXPECT_EQ(d.firstName, "JOHN");
  // 14:20 as minutes since midnight: 14 x 60 + 20.
  EXPECT_EQ(d.logonMinute, 860);
  EXPECT_EQ(d.minutesLeft, 45);
  EXPECT_EQ(d.nodeNumber, 3);
  EXPECT_EQ(d.portNumber, 1);
  // Held in bytes: 200 x 1024.
  EXPECT_EQ(d.downloadBytesAllowed, 204800);
  EXPECT_EQ(d.pcbLanguage, "") << "not read for USERS.SYS";
  // The user record: only the dates.
  EXPECT_EQ(d.lastScanDate, "980101");
  EXPECT_EQ(d.expirationDate, "991231");
  EXPECT_EQ(d.lastCallDate, "03-14-96");
  // USERS.SYS
  EXPECT_EQ(d.userName, "JOHN SMITH") << "NUL padding is not part of the name";
  EXPECT_EQ(d.city, "SPRINGFIELD, IL");
  EXPECT_EQ(d.password, "SECRET");
  EXPECT_EQ(d.dataPhone, "217-555-0199");
  EXPECT_EQ(d.homePhone, "217-555-0142");
  EXPECT_EQ(d.expertMode, "Y");
  EXPECT_EQ(d.protocol, "Z");
  EXPECT_EQ(d.securityLevel, 100);
  EXPECT_EQ(d.timesOn, 42);
  EXPECT_EQ(d.pageLength, 24);
  EXPECT_EQ(d.uploads, 5);
  EXPECT_EQ(d.downloads, 19);
  EXPECT_EQ(d.userComment, "Regular user");
  EXPECT_EQ(d.alias, "SPARKY");
}

TEST_F(UsersSys, NormalWriteBackChangesOnlyTheDoorsBytes) {
  UseCall();
  ReadUsersSys();
  DropInfo.timeAdjust = -5;
  DropInfo.minutesUsed = 20;
  DropInfo.timeLeft = 30;
  DropInfo.securityLevel = 101;
  WriteUsersSys();
  std::string users = Fixture();
  // Offsets count from 0. Byte 39 is the written flag, 134 the time of the call in six characters
  // (hence the trailing blank), 145 the security level and 220 the minutes used.
  users = Patched(users, 39, "\x01");
  users = Patched(users, 134, "09:05 ");
  users = Patched(users, 145, Le16(101));
  users = Patched(users, 220, Le16(25)); // 30 as read, 5 more given by the sysop
  EXPECT_EQ(Written("USERS.SYS"), users);
  // The user record gets the USERS.SYS values: the expert mode byte was 1 there.
  std::string user = FixtureBytes("dropfile/pcboard/USERS");
  // The caller is record 2 and a record has 400 bytes, so it starts at 400. The level takes a
  // single byte here, 0x65 = 101, against two bytes in USERS.SYS.
  user = Patched(Patched(user, 400 + 98, "Y"), 400 + 107, "\x65");
  EXPECT_EQ(Written("USERS"), user);
  // PCBOARD.SYS: minutes used and left; the language stays as read.
  std::string sys = FixtureBytes("dropfile/pcboard/PCBOARD.SYS");
  // PCBOARD.SYS takes the plain figures, 20 used and 30 left, without the sysop's adjustment.
  EXPECT_EQ(Written("PCBOARD.SYS"), Patched(Patched(sys, 54, Le16(20)), 109, Le16(30)));
  EXPECT_FALSE(std::filesystem::exists(dir / "CALLER3"));
}

TEST_F(UsersSys, LogOffCountsTheMinutesUsedAndTheDate) {
  UseCall();
  ReadUsersSys();
  hangUpRequested = 1;
  DropInfo.timeAdjust = -5;
  DropInfo.minutesUsed = 20;
  WriteUsersSys();
  std::string users = Written("USERS.SYS");
  // 30 as read, less the 5 given by the sysop, plus the 20 used in the door. A return to the BBS
  // leaves those 20 out, which is why the test above expects 25.
  EXPECT_EQ(users.substr(220, 2), Le16(45));
  EXPECT_EQ(users.substr(132, 2), Le16(36149)) << "21 December 1998";
  // At log-off everything from byte 8 up to byte 127 is blanked, so no caller data stays in the
  // file.
  EXPECT_EQ(Written("PCBOARD.SYS").substr(8, 120), std::string(120, ' '));
  EXPECT_TRUE(std::filesystem::exists(dir / "CALLER3"));
}

TEST_F(UsersSys, LocalLogOffWritesNoCallerLog) {
  UseCall();
  ReadUsersSys();
  hangUpRequested = 1;
  DropInfo.localMode = 1;
  WriteUsersSys();
  // For a local call the comparison starts one byte later, at 9.
  EXPECT_EQ(Written("PCBOARD.SYS").substr(9, 119), std::string(119, ' '));
  EXPECT_FALSE(std::filesystem::exists(dir / "CALLER3"));
}

TEST_F(UsersSys, LayoutFollowsTheVersionNumber) {
  const struct {
    int version;
    // A std::string and not a const char *, because one case needs a NUL as the flag and a C
    // string would end there.
    std::string aliasFlag;
    const char *alias;
    size_t recordLength;
  } cases[] = {
      {1499, "1", "", 258}, {1500, "1", "SPARKY", 285}, {1530, "0", "", 285},
      {1500, std::string(1, '\0'), "SPARKY", 285},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.version);
    ResetAllState();
    UseCall(Patched(Patched(Fixture(), 0, Le16(c.version)), 258, c.aliasFlag));
    ReadUsersSys();
    EXPECT_EQ(DropInfo.alias, c.alias);
    // The new alias is written whatever the flag says, padded with blanks to 26 characters (8 +
    // 18); the flag itself stays as read.
    DropInfo.alias = "NEWALIAS";
    DropInfo.timeLeft = DropInfo.minutesLeft;
    WriteUsersSys();
    std::string written = Written("USERS.SYS");
    // Version 1499 also ends at 285 bytes: its record is 258 long, but the fixture's remaining
    // bytes must survive the write.
    ASSERT_EQ(written.size(), 285u);
    if (c.recordLength == 258)
      EXPECT_EQ(written.substr(258), Patched(Fixture(), 258, c.aliasFlag).substr(258))
          << "the short layout owns no alias";
    else
      EXPECT_EQ(written.substr(258), c.aliasFlag + "NEWALIAS" + std::string(18, ' '));
  }
}

TEST_F(UsersSys, AliasFlagZeroGivesBlanksOnWriteBack) {
  UseCall(Patched(Fixture(), 258, "0"));
  ReadAndWrite();
  EXPECT_EQ(Written("USERS.SYS").substr(259), std::string(26, ' '));
}

TEST_F(UsersSys, ShortVersion1530FileReadsAsNulAndIsWrittenWhole) {
  // The file stops just before the alias flag at byte 258, although its version calls for 285
  // bytes.
  UseCall(Patched(Fixture(), 0, Le16(1530)).substr(0, 258));
  ReadAndWrite();
  std::string written = Written("USERS.SYS");
  ASSERT_EQ(written.size(), 285u);
  EXPECT_EQ(written[258], '\0') << "the alias flag stays as read";
  EXPECT_EQ(written.substr(259), std::string(26, ' '));
}

TEST_F(UsersSys, PageLengthIsHeldAt255) {
  UseCall();
  ReadUsersSys();
  // Both files store the page length in one byte. Without the limit 300 would wrap to 300 - 256 =
  // 44.
  DropInfo.pageLength = 300;
  WriteUsersSys();
  EXPECT_EQ(Written("USERS.SYS")[149], '\xff');
  EXPECT_EQ(Written("USERS")[400 + 110], '\xff');
}

TEST_F(UsersSys, ShortPcboardSysStopsTheCallWithAMessage) {
  UseCall();
  // One byte less than the 128 the reader needs. This ends in a DropFileStop with a message,
  // unlike a missing file, which raises a DoorError.
  testsupport::WriteFileBytes(dir / "PCBOARD.SYS",
                              FixtureBytes("dropfile/pcboard/PCBOARD.SYS").substr(0, 127));
  try {
    ReadUsersSys();
    FAIL() << "the call went on";
  } catch (const DropFileStop &stop) {
    EXPECT_EQ(stop.message, "Error reading PCBOARD.SYS");
  }
}

TEST_F(UsersSys, MissingFilesAreFatalErrors) {
  for (const char *missing : {"PCBOARD.SYS", "USERS.SYS", "PCBOARD.DAT", "USERS"}) {
    SCOPED_TRACE(missing);
    ResetAllState();
    UseCall();
    // Removed only after UseCall has laid out the full set, so exactly one file is missing in each
    // round.
    std::filesystem::remove(dir / missing);
    try {
      ReadUsersSys();
      FAIL() << "no error";
    } catch (const DoorError &e) {
      EXPECT_EQ(e.number, 53);
    }
  }
}

TEST(DayNumber, CountsFromTheLastDayOf1899) {
  // 1 January 2000 is day 36525; 31 days of January and 29 of February bring 1 March to 36585, so
  // 2000 must count as a leap year.
  EXPECT_EQ(DayNumber(2000, 3, 1), 36585);
  EXPECT_EQ(DayNumber(2024, 2, 29), 45350);
  EXPECT_EQ(DayNumber(1996, 1, 1), 35064);
  EXPECT_EQ(DayNumber(1998, 12, 21), 36149);
  EXPECT_EQ(DayNumber(2026, 12, 31), 46386);
}

// Two-digit years fall in two centuries: "80" is 1980, while "00" and "26" are 2000 and 2026.
// Zeros, blanks and an empty text give 0, no date. In "2601" the missing day counts as 0, which
// lands on the day before 1 January 2026.
TEST(DayNumber, RegistrationExpiry) {
  const struct {
    const char *yymmdd;
    int32_t day;
  } cases[] = {
      {"991231", 36524}, {"260101", 46022}, {"800101", 29220}, {"000301", 36585},
      {"000000", 0},     {"", 0},           {"      ", 0},     {"2601", 46022 - 1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ExpiryDayNumber(c.yymmdd), c.day) << '"' << c.yymmdd << '"';
}

} // namespace
