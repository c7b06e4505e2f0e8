/*
 * Drives a PCBoard call through ReadPcboardSys and WritePcboardSys, using real files in the test
 * directory. PCBOARD.SYS gives the call and a user record number, PCBOARD.DAT names the user file
 * and caller log, and the 400-byte record in USERS gives the rest of DropInfo. A write-back
 * patches bytes in PCBOARD.SYS and in that one user record, so most checks compare whole files
 * against the fixtures with a few bytes replaced. With hangUpRequested set, the write instead
 * leaves a log-off record and adds lines to the caller log.
 */
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "platform/process.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <cstdlib>
#include <filesystem>

namespace {

using testsupport::FixtureBytes;
using testsupport::Le16;
using testsupport::Patched;


// Sets up the files of a call and supplies the untouched fixture bytes that the written files are
// compared with.
class Pcboard : public testsupport::DropFileTest {
protected:
  // The default call is record 2 of USERS on node 3, so the user's bytes start at offset 400. The
  // changes replace lines of PCBOARD.DAT before the read.
  void UseCall(const std::vector<std::pair<size_t, std::string>> &datChanges = {}) {
    UseFixture("dropfile/pcboard/PCBOARD.SYS", "PCBOARD.SYS");
    UsePcboardFiles(datChanges);
  }
  // The PCBOARD.SYS fixture with bytes replaced.
  void UseSysPatched(size_t offset, const std::string &bytes) {
    UseDropFile("PCBOARD.SYS", Patched(FixtureBytes("dropfile/pcboard/PCBOARD.SYS"), offset, bytes));
    UsePcboardFiles();
  }
  static std::string UserFile() { return FixtureBytes("dropfile/pcboard/USERS"); }
  static std::string SysFile() { return FixtureBytes("dropfile/pcboard/PCBOARD.SYS"); }
  static std::string LogLine(std::string text) {
    // resize both pads and cuts, so a record is 62 characters plus CR LF, 64 bytes, whatever the
    // length of the text.
    text.resize(62, ' ');
    return text + "\r\n";
  }
  // Gives 0 when no DoorError is thrown. Exceptions not derived from DoorError are not caught and
  // fail the test.
  template <typename Fn> int16_t ErrorNumberOf(Fn fn) {
    try {
      fn();
    } catch (const DoorError &e) {
      return e.number;
    }
    return 0;
  }
};

TEST_F(Pcboard, ReadsTheDropFilePcboardDatAndTheUserRecord) {
  UseCall();
  ReadPcboardSys();
  const DropInfoRecord &d = DropInfo;
  EXPECT_EQ(DropFileKind, 1);
  EXPECT_EQ(d.localDisplay, -1);
  EXPECT_EQ(d.printerOn, 0);
  EXPECT_EQ(d.pageBell, -1);
  EXPECT_EQ(d.callerAlarm, 0);
  EXPECT_EQ(d.pcbSysopFlag, "");
  EXPECT_EQ(d.errorCorrecting, -1);
  EXPECT_EQ(d.graphicsText, "Y");
  EXPECT_EQ(d.graphicsMode, -1);
  EXPECT_EQ(d.pcbNodeChat, "A");
  EXPECT_EQ(d.lockedRate, "38400");
  EXPECT_EQ(d.baudRate, "14400");
  EXPECT_EQ(d.recordNumber, 2);
  EXPECT_EQ(d.firstName, "JOHN");
  EXPECT_EQ(d.password, "SECRET");
  // 14 * 60 + 20 = 860. The logon time comes from the drop file here, not from the clock.
  EXPECT_EQ(d.logonMinute, 860);
  EXPECT_EQ(d.logonTime, "14:20");
  EXPECT_EQ(d.timeAllowed, 60);
  EXPECT_EQ(d.downloadBytesAllowed, 204800);
  // The conference is kept as the raw byte, not turned into a number.
  EXPECT_EQ(d.conference, "\x07");
  EXPECT_EQ(d.pcbLanguage, "SPA ");
  EXPECT_EQ(d.userName, "JOHN SMITH");
  EXPECT_EQ(d.minutesLeft, 45);
  EXPECT_EQ(d.nodeNumber, 3);
  EXPECT_EQ(d.portNumber, 1);
  EXPECT_EQ(d.usersFilePath, dir / "USERS");
  EXPECT_EQ(d.callerLogPath, dir / "CALLER");
  EXPECT_EQ(d.recordLocking, -1);
  EXPECT_EQ(d.city, "SPRINGFIELD, IL");
  EXPECT_EQ(d.dataPhone, "217-555-0199");
  EXPECT_EQ(d.homePhone, "217-555-0142");
  // The record stores this date as YYMMDD and it is turned into MM-DD-YY; the last scan and
  // expiration dates below keep the stored order.
  EXPECT_EQ(d.lastCallDate, "03-14-96");
  EXPECT_EQ(d.expertMode, "N");
  EXPECT_EQ(d.protocol, "Z");
  EXPECT_EQ(d.lastScanDate, "980101");
  EXPECT_EQ(d.securityLevel, 100);
  EXPECT_EQ(d.timesOn, 42);
  EXPECT_EQ(d.pageLength, 24);
  EXPECT_EQ(d.uploads, 5);
  EXPECT_EQ(d.downloads, 19);
  // Trailing blanks stay in the comment, while those of the city are stripped.
  EXPECT_EQ(d.userComment, "Regular user                  ");
  EXPECT_EQ(d.expirationDate, "991231");
}

TEST_F(Pcboard, RoundTripKeepsEveryByte) {
  UseCall();
  ReadPcboardSys();
  // Minutes left and minutes used both have their own bytes in PCBOARD.SYS, so both must hold the
  // values of the file for it to come back unchanged.
  DropInfo.timeLeft = DropInfo.minutesLeft;
  DropInfo.minutesUsed = 0;
  WritePcboardSys();
  EXPECT_EQ(Written("PCBOARD.SYS"), SysFile());
  EXPECT_EQ(Written("USERS"), UserFile());
  EXPECT_FALSE(std::filesystem::exists(dir / "CALLER3"));
}

TEST_F(Pcboard, NormalWriteBackChangesOnlyTheDoorsBytes) {
  UseCall();
  ReadPcboardSys();
  DropInfo.securityLevel = 102; // raised twice by the sysop
  DropInfo.printerOn = -1;
  DropInfo.timeLeft = 30; // 45 brought, 15 in the door
  DropInfo.minutesUsed = 25;
  WritePcboardSys();
  // Offset 2 holds the two-character printer flag, 54 the minutes used and 109 the minutes left,
  // the last two as 16-bit little-endian words.
  std::string sys = Patched(Patched(Patched(SysFile(), 2, "-1"), 54, Le16(25)), 109, Le16(30));
  EXPECT_EQ(Written("PCBOARD.SYS"), sys);
  // Record 2 starts at 400 and its security byte is at 107 within it; 102 is 0x66.
  EXPECT_EQ(Written("USERS"), Patched(UserFile(), 400 + 107, "\x66"));
}

// Text fields have fixed widths: a longer text is cut, a shorter one is filled with blanks, so the
// following fields never move.
TEST_F(Pcboard, UserRecordFieldsAreStoredBlankPadded) {
  UseCall();
  ReadPcboardSys();
  DropInfo.city = "A VERY LONG CITY NAME THAT DOES NOT FIT";
  DropInfo.homePhone = "555";
  DropInfo.lastCallDate = "12-21-98";
  DropInfo.uploads = 70000; // low 16 bits
  WritePcboardSys();
  std::string user = Written("USERS");
  EXPECT_EQ(user.substr(400 + 25, 24), "A VERY LONG CITY NAME TH");
  EXPECT_EQ(user.substr(400 + 74, 13), "555          ");
  EXPECT_EQ(user.substr(400 + 87, 6), "981221");
  // 70000 does not fit in two bytes; 70000 - 65536 = 4464 is what is stored.
  EXPECT_EQ(user.substr(400 + 111, 2), Le16(70000 & 0xFFFF));
  // The records before and after the caller's must stay as they were.
  EXPECT_EQ(user.substr(0, 400), UserFile().substr(0, 400));
  EXPECT_EQ(user.substr(800), UserFile().substr(800));
}

// Values are held at the nearest limit, not wrapped: 300 would otherwise become 44, and -5 would
// become 251, a high level.
TEST_F(Pcboard, OneByteFieldsAreHeldAt0To255) {
  const struct {
    int32_t level;
    int16_t pageLength;
    char levelByte, pageByte;
  } cases[] = {{300, 400, '\xff', '\xff'}, {-5, -1, '\0', '\0'}, {255, 0, '\xff', '\0'}};
  for (const auto &c : cases) {
    ResetAllState();
    UseCall();
    ReadPcboardSys();
    DropInfo.securityLevel = c.level;
    DropInfo.pageLength = c.pageLength;
    WritePcboardSys();
    std::string user = Written("USERS");
    EXPECT_EQ(user[400 + 107], c.levelByte) << c.level;
    EXPECT_EQ(user[400 + 110], c.pageByte) << c.pageLength;
  }
}

TEST_F(Pcboard, LogOffWritesTheLogOffRecordAndFourCallerLogLines) {
  UseCall();
  ReadPcboardSys();
  doorName = "Askwell";
  hangUpRequested = 1;
  DropInfo.minutesUsed = 12;
  DropInfo.timeLeft = 33;
  WritePcboardSys();
  // The log-off record is four two-character flags and a blank sysop flag, 9 characters, plus 119
  // blanks: exactly the 128 bytes it replaces. Anything after those stays.
  std::string expectedSys = "-1 0-1 0 " + std::string(119, ' ') + SysFile().substr(128);
  EXPECT_EQ(Written("PCBOARD.SYS"), expectedSys);
  // The log path from PCBOARD.DAT gets the node number appended, here CALLER and 3.
  EXPECT_EQ(Written("CALLER3"), LogLine("      Logged off from (Askwell)") +
                                    LogLine("      Minutes Used: 12") +
                                    LogLine("12-21-98 (09:05) (3) JOHN SMITH Off Normally") +
                                    LogLine(std::string(62, '*')));
}

TEST_F(Pcboard, CallerLogNameCarriesTheNodeUnlessItIsZero) {
  // The byte at offset 111 is the node number.
  UseSysPatched(111, std::string(1, '\0'));
  ReadPcboardSys();
  hangUpRequested = 1;
  DropInfo.localMode = 1; // a PCBOARD.SYS call logs every log-off, local or not
  WritePcboardSys();
  EXPECT_TRUE(std::filesystem::exists(dir / "CALLER"));
  EXPECT_FALSE(std::filesystem::exists(dir / "CALLER0"));
}

TEST_F(Pcboard, CallerLogLinesAreAppendedAfterTheLastWholeRecord) {
  UseCall();
  ReadPcboardSys();
  doorName = std::string(50, 'D'); // the first line is cut to 62 characters
  hangUpRequested = 1;
  // One whole 64-byte record and 7 loose bytes. Appending starts at offset 64, over the loose
  // bytes, so that records stay aligned.
  std::string before = LogLine("an earlier line") + "partial";
  testsupport::WriteFileBytes(dir / "CALLER3", before);
  WritePcboardSys();
  std::string log = Written("CALLER3");
  // One old record and four new ones; had the partial bytes been kept, the size would be 327.
  ASSERT_EQ(log.size(), 5u * 64);
  EXPECT_EQ(log.substr(0, 64), LogLine("an earlier line"));
  EXPECT_EQ(log.substr(64, 64), LogLine("      Logged off from (" + std::string(50, 'D') + ")"));
  // The lead-in takes 23 characters, which leaves 62 - 23 = 39 for the door name.
  EXPECT_EQ(log.substr(64, 62), "      Logged off from (" + std::string(39, 'D'));
}

TEST_F(Pcboard, SysopFlagFromPcboardDat) {
  const struct {
    std::string flagByte, line78, flag;
  } cases[] = {{" ", "-1", "X"}, {" ", "0", ""}, {"S", "-1", "S"}, {" ", " -1", "X"}};
  for (const auto &c : cases) {
    ResetAllState();
    UseDropFile("PCBOARD.SYS", Patched(SysFile(), 8, c.flagByte));
    UsePcboardFiles({{78, c.line78}});
    ReadPcboardSys();
    EXPECT_EQ(DropInfo.pcbSysopFlag, c.flag);
    WritePcboardSys();
    EXPECT_EQ(Written("PCBOARD.SYS")[8], c.flag.empty() ? ' ' : c.flag[0]);
  }
}

TEST_F(Pcboard, FlagsAndRecordLockingTexts) {
  // The first four bytes are two flags of two characters: " 0" switches the local display off and
  // "-1" the printer on. Offset 11 is the graphics letter.
  UseDropFile("PCBOARD.SYS", Patched(Patched(SysFile(), 0, " 0-1"), 11, "N"));
  UsePcboardFiles({{90, "0"}});
  ReadPcboardSys();
  EXPECT_EQ(DropInfo.localDisplay, 0);
  EXPECT_EQ(DropInfo.printerOn, -1);
  EXPECT_EQ(DropInfo.graphicsText, "N");
  EXPECT_EQ(DropInfo.graphicsMode, 0);
  EXPECT_EQ(DropInfo.recordLocking, 0);
  DropInfo.timeLeft = 45;
  WritePcboardSys();
  EXPECT_EQ(Written("PCBOARD.SYS").substr(0, 4), " 0-1");
}

// The port is a single character at offset 125, and one that is not a digit gives port 0. The rate
// text at offset 18 is put into upper case.
TEST_F(Pcboard, PortDigitAndConnectRate) {
  UseDropFile("PCBOARD.SYS", Patched(Patched(SysFile(), 125, "X"), 18, "local"));
  UsePcboardFiles();
  ReadPcboardSys();
  EXPECT_EQ(DropInfo.portNumber, 0);
  EXPECT_EQ(DropInfo.baudRate, "LOCAL");
}

TEST_F(Pcboard, BlankConnectRateEndsSilently) {
  UseSysPatched(18, "     ");
  try {
    ReadPcboardSys();
    FAIL() << "the call went on";
  } catch (const platform::ProcessEnd &end) {
    EXPECT_EQ(end.code, 0);
  }
}

// The file stops at byte 100, before the minutes left at 109 and the node at 111, so both read as
// 0. The write fills the record up to 128 bytes. Only the first 54 bytes are compared, because the
// minutes used begin there.
TEST_F(Pcboard, ShortPcboardSysReadsAsNulAndIsWrittenWhole) {
  UseDropFile("PCBOARD.SYS", SysFile().substr(0, 100));
  UsePcboardFiles();
  ReadPcboardSys();
  EXPECT_EQ(DropInfo.minutesLeft, 0);
  EXPECT_EQ(DropInfo.nodeNumber, 0);
  WritePcboardSys();
  EXPECT_EQ(Written("PCBOARD.SYS").size(), 128u);
  EXPECT_EQ(Written("PCBOARD.SYS").substr(0, 54), SysFile().substr(0, 54));
}

TEST_F(Pcboard, RecordNumberOutsideTheUserFileIsError63) {
  // The user file holds records 1 to 3, so these are just below, just above and far outside it.
  for (int record : {0, -1, 4, 40}) {
    SCOPED_TRACE(record);
    ResetAllState();
    UseSysPatched(23, Le16(record));
    EXPECT_EQ(ErrorNumberOf([] { ReadPcboardSys(); }), 63);
  }
  // Record 3 is the last of the file, and there for a write-back.
  ResetAllState();
  UseSysPatched(23, Le16(3));
  ReadPcboardSys();
  // A write-back must never add a record, even when the file shrank during the call.
  std::filesystem::resize_file(dir / "USERS", 800);
  // 800 bytes leave two records. Record 3 would now start at the very end, where a plain write
  // would make the file grow.
  EXPECT_EQ(ErrorNumberOf([] { WritePcboardSys(); }), 63);
  EXPECT_EQ(Written("USERS").size(), 800u);
}

// One line too few is error 62, while a PCBOARD.DAT that is not there at all is error 53.
TEST_F(Pcboard, PcboardDatMustHave119Lines) {
  UseCall();
  std::string dat = Written("PCBOARD.DAT");
  std::vector<std::string> lines = testsupport::SplitLines(dat);
  lines.resize(118);
  testsupport::WriteFileBytes(dir / "PCBOARD.DAT", testsupport::JoinLines(lines));
  EXPECT_EQ(ErrorNumberOf([] { ReadPcboardSys(); }), 62);
  std::filesystem::remove(dir / "PCBOARD.DAT");
  EXPECT_EQ(ErrorNumberOf([] { ReadPcboardSys(); }), 53);
}

TEST_F(Pcboard, PcbdatNamesPcboardDatElsewhere) {
  UseCall();
  std::filesystem::create_directory(dir / "cfg");
  std::filesystem::rename(dir / "PCBOARD.DAT", dir / "cfg/MAIN.DAT");
  // The variable holds the full path with the file name, so PCBOARD.DAT may have another name as
  // well as another directory.
  setenv("PCBDAT", (dir / "cfg/MAIN.DAT").c_str(), 1);
  ReadPcboardSys();
  EXPECT_EQ(DropInfo.usersFilePath, dir / "USERS");
  // The environment belongs to the whole process, so a variable left set would send later tests to
  // this path.
  unsetenv("PCBDAT");
}

// Here PCBOARD.DAT is found but the user file it names is not, which ends in the same error 53 as
// a missing PCBOARD.DAT.
TEST_F(Pcboard, MissingUserFileIsAFatalError) {
  UseCall();
  std::filesystem::remove(dir / "USERS");
  EXPECT_EQ(ErrorNumberOf([] { ReadPcboardSys(); }), 53);
}

} // namespace
