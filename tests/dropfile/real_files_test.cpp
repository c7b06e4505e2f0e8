// Drop files written by other BBS programs (tests/fixtures/real): each is read by its reader and
// written back. The write-back keeps every line the door carries and differs from the BBS's file
// only where the format normalises a line; each such line is listed with its case.
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "dropfile/record_io.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::FixtureBytes;
using testsupport::JoinLines;
using testsupport::Le16;
using testsupport::Patched;
using testsupport::SplitLines;

// The fields every format fills, in one line, so that a case states what its file must give.
std::string Summary() {
  const DropInfoRecord &d = DropInfo;
  return "user=" + d.userName + "|port=" + std::to_string(d.portNumber) + "|rate=" + d.baudRate +
         "|locked=" + d.lockedRate + "|local=" + std::to_string(d.localMode) +
         "|node=" + std::to_string(d.nodeNumber) + "|level=" + std::to_string(d.securityLevel) +
         "|left=" + std::to_string(d.minutesLeft) + "|logon=" + d.logonTime + "/" +
         std::to_string(d.logonMinute);
}

struct TextCase {
  const char *fixture;  // under real/dropfiles/
  const char *fileName; // the name the BBS gave it, in the node directory
  const char *pathName; // the name the door is configured with
  void (*read)();
  void (*write)();
  int16_t kind;
  std::string summary;
  int16_t minutesUsed; // what the call has used when it is written back (CALLINFO.BBS line 9)
  size_t writtenLines;
  // The lines that go back different from the BBS's file, and why.
  std::vector<std::pair<size_t, std::string>> changed;
};

// 21 December 1998, 09:05 is the test clock: formats without a logon time take 09:05 (545).
const TextCase kTextCases[] = {
    {"synchronet/DOOR.SYS", "DOOR.SYS", "DOOR.SYS", ReadDoorSys, WriteDoorSys, 3,
     "user=Sparky|port=1|rate=38400|locked=38400|local=0|node=2|level=50|left=45|logon=14:20/860",
     0, 52,
     {{17, "04-28-26"}, // the date with "-"
      {23, "AB"}}},     // stripped of its trailing blanks
    {"synchronet/CALLINFO.BBS", "CALLINFO.BBS", "CALLINFO.BBS", ReadCallinfo, WriteCallinfo, 4,
     // Rate code 6 is none of the table's: the text stays the rate and goes back as read.
     "user=Sparky|port=1|rate=6|locked=38400|local=0|node=2|level=50|left=45|logon=14:35/875",
     2700, 36, {}},
    {"synchronet/DORINFO1.DEF", "DORINFO1.DEF", "DORINFO1.DEF", ReadDorinfo, WriteDorinfo, 6,
     "user=SPARKY |port=1|rate=38400|locked=38400|local=0|node=1|level=50|left=45|logon=09:05/545",
     0, 12,
     {{11, " 50"}, {12, " 45"}}}, // the signed-blank form
    {"synchronet/SFDOORS.DAT", "SFDOORS.DAT", "SFDOORS.DAT", ReadSfdoors, WriteSfdoors, 7,
     // Line 15 gives the logon time; the logon minute is the door's start.
     "user=Sparky|port=1|rate=38400|locked=|local=0|node=2|level=50|left=45|logon=14:20/545", 0,
     32, {}},
    {"synchronet/TRIBBS.SYS", "TRIBBS.SYS", "TRIBBS.SYS", ReadTribbs, WriteTribbs, 10,
     "user=Sparky|port=1|rate=30000|locked=38400|local=0|node=2|level=50|left=45|logon=09:05/545",
     0, 18, {}}, // line 19 is past the format's 18 and is not carried
    {"wwiv-linux/door.sys", "door.sys", "DOOR.SYS", ReadDoorSys, WriteDoorSys, 3,
     "user=John Smith|port=1|rate=38400|locked=38400|local=0|node=2|level=30|left=45|"
     "logon=14:35/875",
     0, 52, {{17, "04-28-26"}}},
    {"wwiv-linux/callinfo.bbs", "callinfo.bbs", "CALLINFO.BBS", ReadCallinfo, WriteCallinfo, 4,
     // Line 29 is "1": COM1, not a local call. Line 11, the logon time, is "0" here.
     "user=John Smith|port=1|rate=9600|locked=38400|local=0|node=1|level=30|left=45|logon=0/0",
     860, 36,
     {{3, ""}, // a lone blank, stripped
      {32, ""}, {33, ""}, {34, ""}, {35, "1"}, {36, ""}}}, // lines 32 to 36 always written
    {"wwiv-linux/dorinfo1.def", "dorinfo1.def", "DORINFO1.DEF", ReadDorinfo, WriteDorinfo, 6,
     "user=SPARKY |port=1|rate=38400|locked=38400|local=0|node=1|level=30|left=45|logon=09:05/545",
     0, 12, {{11, " 30"}, {12, " 45"}}},
    {"renegade/DOOR.SYS", "DOOR.SYS", "DOOR.SYS", ReadDoorSys, WriteDoorSys, 3,
     "user=Sparky|port=1|rate=28800|locked=38400|local=0|node=2|level=30|left=45|logon=14:20/860",
     0, 52, {{17, "04-28-26"}}},
    {"renegade/CALLINFO.BBS", "CALLINFO.BBS", "CALLINFO.BBS", ReadCallinfo, WriteCallinfo, 4,
     // Line 11 "2:35  05-02-2026": the logon time 2:35 reads as 2 x 60 + 35.
     "user=SPARKY|port=1|rate=19200|locked=38400|local=0|node=2|level=30|left=45|logon=2:35/155",
     0, 36, {{10, "2:35"}}}, // stripped of its trailing blank
    {"renegade/DORINFO1.DEF", "DORINFO1.DEF", "DORINFO1.DEF", ReadDorinfo, WriteDorinfo, 6,
     "user=SPARKY |port=1|rate=38400|locked=38400|local=0|node=1|level=30|left=45|logon=09:05/545",
     0, 13, {{11, " 30"}, {12, " 45"}}},
    {"renegade/SFDOORS.DAT", "SFDOORS.DAT", "SFDOORS.DAT", ReadSfdoors, WriteSfdoors, 7,
     "user=SPARKY|port=1|rate=38400|locked=|local=0|node=2|level=30|left=45|logon=0:0/545", 0, 33,
     {}},
    {"maximus/Door.Sys", "Door.Sys", "DOOR.SYS", ReadDoorSys, WriteDoorSys, 3,
     // The short kind: no directory lines, no logon time (the door's start counts).
     "user=John Smith|port=1|rate=38400|locked=N|local=0|node=2|level=30|left=45|logon=09:05/545",
     0, 32, {{17, "01-01-90"}}},
    {"maximus/CallInfo.Bbs", "CallInfo.Bbs", "CALLINFO.BBS", ReadCallinfo, WriteCallinfo, 4,
     "user=John Smith|port=1|rate=9600|locked=38400|local=0|node=2|level=30|left=45|"
     "logon=01:23/83",
     15, 36, {}}, // line 37, past the format, was empty
    {"maximus/dorinfo2.def", "dorinfo2.def", "DORINFO2.DEF", ReadDorinfo, WriteDorinfo, 6,
     "user=JOHN SMITH|port=1|rate=38400|locked=38400|local=0|node=2|level=30|left=45|"
     "logon=09:05/545",
     0, 13, {{6, "0"}, {11, " 30"}, {12, " 45"}}},
    {"enigma/DOOR.SYS", "DOOR.SYS", "DOOR.SYS", ReadDoorSys, WriteDoorSys, 3,
     "user=John Smith|port=1|rate=57600|locked=57600|local=0|node=2|level=30|left=256|"
     "logon=02:20/140",
     0, 52, {{17, "05-02-26"}}},
    {"enigma/DORINFO2.DEF", "DORINFO2.DEF", "DORINFO2.DEF", ReadDorinfo, WriteDorinfo, 6,
     // Line 5 "57600" has no blank: a remote call without a rate text.
     "user=Sparky Sparky|port=1|rate=|locked=|local=0|node=2|level=30|left=546|logon=09:05/545",
     0, 13, {{11, " 30"}, {12, " 546"}}},
    {"sample-ademko-EDandD/DOOR.SYS", "DOOR.SYS", "DOOR.SYS", ReadDoorSys, WriteDoorSys, 3,
     // COM0: is local. Line 33 is empty, so the file goes back short: the comment lines after
     // the data are not part of the format.
     "user=John Stephenson|port=0|rate=LOCAL|locked=N|local=1|node=1|level=100|left=1440|"
     "logon=09:05/545",
     0, 32, {{17, "01-01-90"}}},
    {"sample-cycon-odyssey/DOOR.SYS", "DOOR.SYS", "DOOR.SYS", ReadDoorSys, WriteDoorSys, 3,
     // "4:59 pm" gives 4 x 60 and nothing for "pm".
     "user=CORPORAL CLEGG|port=0|rate=LOCAL|locked=0|local=1|node=2|level=255|left=32756|"
     "logon=4:59 pm/240",
     0, 52, {{17, "11-23-94"}}},
    {"sample-space-ace/DOOR.SYS", "DOOR.SYS", "DOOR.SYS", ReadDoorSys, WriteDoorSys, 3,
     // Line 44 of this layout is "N": a logon time of minute 0. Line 33 is empty: short.
     "user=BEAN ZILLA|port=0|rate=LOCAL|locked=1|local=1|node=1|level=99|left=452|logon=N/0", 0,
     32, {}},
    {"sample-demoscene/DOOR.SYS", "DOOR.SYS", "DOOR.SYS", ReadDoorSys, WriteDoorSys, 3,
     "user=Dexter Cellfish|port=1|rate=38400|locked=38400|local=0|node=1|level=255|left=999|"
     "logon=00:00/0",
     0, 52, {{17, "03-19-26"}}},
    {"sample-jezebel/DORINFO1.DEF", "DORINFO1.DEF", "DORINFO1.DEF", ReadDorinfo, WriteDorinfo, 6,
     "user=Jason Kessler|port=2|rate=38400|locked=38400|local=0|node=1|level=10|left=60|"
     "logon=09:05/545",
     0, 12, {{11, " 10"}, {12, " 60"}}},
    {"sample-esterian-conquest/DORINFO1.DEF", "DORINFO1.DEF", "DORINFO1.DEF", ReadDorinfo,
     WriteDorinfo, 6,
     // Line 4 "1" is COM1; line 5 "1" has no blank, so there is no rate text.
     "user=0 0|port=1|rate=|locked=|local=0|node=1|level=0|left=0|logon=09:05/545", 0, 12,
     {{9, ""}, {10, ""}, {11, " 0"}, {12, " 0"}}}, // the lines the file lacked
    {"sample-opendoors/DORINFO1.DEF", "DORINFO1.DEF", "DORINFO1.DEF", ReadDorinfo, WriteDorinfo,
     6,
     "user=TEST USER|port=0|rate=LOCAL|locked=LOCAL|local=1|node=1|level=10|left=60|"
     "logon=09:05/545",
     0, 12, {{11, " 10"}, {12, " 60"}}},
    {"sample-openolms-remoteaccess/DOOR.SYS", "DOOR.SYS", "DOOR.SYS", ReadDoorSys, WriteDoorSys,
     3,
     "user=Pete Rocca|port=0|rate=LOCAL|locked=0|local=1|node=1|level=65535|left=599|"
     "logon=14:45/885",
     0, 52, {}},
    {"sample-openolms-remoteaccess/DORINFO1.DEF", "DORINFO1.DEF", "DORINFO1.DEF", ReadDorinfo,
     WriteDorinfo, 6,
     "user=PETE ROCCA|port=0|rate=LOCAL|locked=LOCAL|local=1|node=1|level=65535|left=599|"
     "logon=09:05/545",
     0, 12, {{11, " 65535"}, {12, " 599"}}},
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.fixture; }

class RealTextFile : public testsupport::DropFileTest,
                     public ::testing::WithParamInterface<TextCase> {};

// What the write-back must be: the BBS's lines (line ends aside), cut or filled to the lines the
// format writes, with the listed lines changed, every line ended by CR LF.
std::string ExpectedWriteBack(const TextCase &c) {
  std::vector<std::string> lines = SplitLines(FixtureBytes(std::string("real/dropfiles/") + c.fixture));
  lines.resize(c.writtenLines);
  for (const auto &[number, text] : c.changed)
    lines[number - 1] = text;
  return JoinLines(lines);
}

TEST_P(RealTextFile, ReadsAndWritesBackWhatTheBbsWrote) {
  const TextCase &c = GetParam();
  UseFixture(std::string("real/dropfiles/") + c.fixture, c.fileName);
  dropFilePath = dir / c.pathName;
  c.read();
  EXPECT_EQ(DropFileKind, c.kind);
  EXPECT_EQ(Summary(), c.summary);
  DropInfo.timeLeft = DropInfo.minutesLeft; // the caller used none of the time
  DropInfo.minutesUsed = c.minutesUsed;
  c.write();
  EXPECT_EQ(Written(c.fileName), ExpectedWriteBack(c));
  size_t entries = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.Path()))
    ++entries;
  EXPECT_EQ(entries, 1u) << "the BBS's file is replaced under its own name, nothing beside it";
}

std::string CaseName(const ::testing::TestParamInfo<TextCase> &info) {
  std::string name = info.param.fixture;
  for (char &ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)))
      ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Bbs, RealTextFile, ::testing::ValuesIn(kTextCases), CaseName);

// The PCBoard kinds: no BBS but PCBoard writes PCBOARD.DAT or the user file, so the test supplies
// them; the caller's record (7 in every real PCBOARD.SYS) sits among others in the user file.
class RealPcboardFile : public testsupport::DropFileTest {
protected:
  static constexpr size_t kRecord = 400;
  void UseCall(const std::string &bbs, const std::string &sysName) {
    UseFixture("real/dropfiles/" + bbs + "/" + sysName, sysName);
    dropFilePath = dir / "PCBOARD.SYS";
    UsePcboardFiles();
    testsupport::WriteFileBytes(dir / "USERS", UserFile());
  }
  // Records 1 to 8, each filled with its own number; record 7 is the caller, whose registration
  // runs to the end of 2026 (as the real USERS.SYS says).
  static std::string UserFile() {
    std::string caller = FixtureBytes("dropfile/pcboard/USERS").substr(kRecord, kRecord);
    caller = Patched(caller, 185, "261231");
    std::string file;
    for (char number = 1; number <= 8; ++number)
      file += number == 7 ? caller : std::string(kRecord, number);
    return file;
  }
  // What the call has used, as PCBOARD.SYS said it: the write-back gives the same back.
  static void UseNoTime() {
    DropInfo.timeLeft = DropInfo.minutesLeft;
    DropInfo.minutesUsed = FieldInt16(DropInfo.pcbRecords.pcboardSys, 54);
  }
  std::string Original(const std::string &bbs, const std::string &name) const {
    return FixtureBytes("real/dropfiles/" + bbs + "/" + name);
  }
};

TEST_F(RealPcboardFile, SynchronetPcboardSysOf144BytesKeepsItsTail) {
  UseCall("synchronet", "PCBOARD.SYS");
  ReadPcboardSys();
  // The connect field holds the connection type cut to five letters.
  EXPECT_EQ(Summary(),
            "user=Sparky|port=1|rate=TELNE|locked=38400|local=0|node=2|level=100|left=45|"
            "logon=14:20/860");
  EXPECT_EQ(DropInfo.firstName, "Sparky");
  EXPECT_EQ(DropInfo.password, "SECRET1");
  EXPECT_EQ(DropInfo.recordNumber, 7);
  EXPECT_EQ(DropInfo.downloadBytesAllowed, 10240 * 1024);
  EXPECT_EQ(DropInfo.expirationDate, "261231");
  UseNoTime();
  WritePcboardSys();
  EXPECT_EQ(Written("PCBOARD.SYS"), Original("synchronet", "PCBOARD.SYS"));
  EXPECT_EQ(Written("USERS"), UserFile());
}

TEST_F(RealPcboardFile, WwivPcboardSysWithNulPaddingUnderItsLowerCaseName) {
  UseCall("wwiv-linux", "pcboard.sys");
  ReadPcboardSys();
  // The connect field is "3840" and a NUL; the minutes-left field holds seconds (2760).
  EXPECT_EQ(Summary(),
            "user=SPARKY|port=1|rate=3840|locked=38400|local=0|node=2|level=100|left=2760|"
            "logon=20:34/1234");
  EXPECT_EQ(DropInfo.pcbSysopFlag, "") << "a NUL sysop flag is none";
  UseNoTime();
  WritePcboardSys();
  // The sysop flag goes back in its written form, a blank for none.
  EXPECT_EQ(Written("pcboard.sys"), Patched(Original("wwiv-linux", "pcboard.sys"), 8, " "));
  EXPECT_FALSE(std::filesystem::exists(dir / "PCBOARD.SYS") &&
               !std::filesystem::equivalent(dir / "PCBOARD.SYS", dir / "pcboard.sys"));
}

TEST_F(RealPcboardFile, RenegadePcboardSysOf151Bytes) {
  UseCall("renegade", "PCBOARD.SYS");
  ReadPcboardSys();
  EXPECT_EQ(Summary(),
            "user=Sparky|port=1|rate=38400|locked=38400|local=0|node=2|level=100|left=45|"
            "logon=00:00/0");
  EXPECT_EQ(DropInfo.firstName, "") << "Renegade leaves the first-name field blank";
  EXPECT_EQ(DropInfo.downloadBytesAllowed, 5000 * 1024);
  UseNoTime();
  WritePcboardSys();
  EXPECT_EQ(Written("PCBOARD.SYS"), Original("renegade", "PCBOARD.SYS"));
}

TEST_F(RealPcboardFile, SynchronetUsersSysOf258BytesIsWrittenBackWhole) {
  UseFixture("real/dropfiles/synchronet/USERS.SYS", "USERS.SYS");
  testsupport::WriteFileBytes(dir / "PCBOARD.SYS", Original("synchronet", "PCBOARD.SYS"));
  UsePcboardFiles();
  testsupport::WriteFileBytes(dir / "USERS", UserFile());
  ReadUsersSys();
  EXPECT_EQ(Summary(),
            "user=Sparky|port=1|rate=TELNE|locked=38400|local=0|node=2|level=50|left=45|"
            "logon=14:20/860");
  EXPECT_EQ(DropInfo.city, "Springfield, IL");
  EXPECT_EQ(DropInfo.password, "SECRET1");
  EXPECT_EQ(DropInfo.homePhone, "217-555-0142");
  EXPECT_EQ(DropInfo.expertMode, "N");
  EXPECT_EQ(DropInfo.protocol, "Z");
  EXPECT_EQ(DropInfo.timesOn, 42);
  EXPECT_EQ(DropInfo.pageLength, 24);
  EXPECT_EQ(DropInfo.alias, "") << "the missing alias bytes read as NUL";
  UseNoTime();
  WriteUsersSys();
  // Version 1530 is the 285-byte layout: the record goes back whole. The door's own bytes: the
  // written flag, the time of the call, and the alias, stored as blanks. The expiry day number
  // (46386, 31 December 2026) comes back from "261231" as it was.
  std::string expected = Original("synchronet", "USERS.SYS");
  expected.resize(285, '\0');
  expected = Patched(Patched(Patched(expected, 39, "\x01"), 134, "09:05 "), 259,
                     std::string(26, ' '));
  EXPECT_EQ(Written("USERS.SYS"), expected);
  EXPECT_EQ(Written("PCBOARD.SYS"), Original("synchronet", "PCBOARD.SYS"));
}

} // namespace
