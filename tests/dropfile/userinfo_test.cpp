/*
 * Checks USERINFO.DAT, which is read on top of a DOOR.SYS already held in the global DropInfo
 * record. Each test reads DOOR.SYS first and USERINFO.DAT second, and then checks the merged
 * fields or has WriteUserinfo write the file back. DOOR.SYS supplies what USERINFO.DAT lacks, such
 * as the node and port, and is itself left unchanged by the write.
 */
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "state/state.h"
#include "support/drop_files.h"

namespace {

using testsupport::FixtureBytes;

const char kFixture[] = "dropfile/userinfo/USERINFO.DAT";

class Userinfo : public testsupport::DropFileTest {
protected:
  // The start-up's two steps: DOOR.SYS beside USERINFO.DAT, then USERINFO.DAT.
  void ReadBoth(const std::vector<std::pair<size_t, std::string>> &changes = {}) {
    // The order matters: both readers fill the same record, so reading DOOR.SYS last would put its
    // values over those of USERINFO.DAT.
    UseFixture("dropfile/door_sys/full.sys", "DOOR.SYS");
    ReadDoorSys();
    UseFixtureWith(kFixture, "USERINFO.DAT", changes);
    ReadUserinfo();
  }
};

TEST_F(Userinfo, ReplacesTheDoorSysValuesOfItsFields) {
  ReadBoth();
  const DropInfoRecord &d = DropInfo;
  EXPECT_EQ(DropFileKind, 8);
  EXPECT_EQ(d.userName, "JOHN SMITH");
  EXPECT_EQ(d.baudRate, "14400");
  EXPECT_EQ(d.userinfoLines.text[3], "C:\\WC\\");
  EXPECT_EQ(d.ngAnsi, "N");
  EXPECT_EQ(d.errorCorrecting, 0) << "DOOR.SYS said Y";
  EXPECT_EQ(d.userinfoLines.text[6], "08:50 03/14/96");
  EXPECT_EQ(d.logonTime, "08:50");
  EXPECT_EQ(d.logonMinute, 530);
  EXPECT_EQ(d.userinfoLines.text[7], "X");
  EXPECT_EQ(d.minutesLeft, 50);
  EXPECT_EQ(d.userinfoLines.text[9], "Y");
  EXPECT_EQ(d.userinfoLines.number[10], 3);
  EXPECT_EQ(d.userinfoLines.number[11], 25);
  EXPECT_EQ(d.userinfoLines.text[12], "Z");
  EXPECT_EQ(d.userinfoLines.number[13], 0);
  EXPECT_EQ(d.userinfoLines.text[14], "W");
  EXPECT_EQ(d.alias, "Sparky");
  EXPECT_EQ(d.userinfoLines.text[16], "N");
  EXPECT_EQ(d.userinfoLines.number[17], 1234);
  EXPECT_EQ(d.userinfoLines.number[18], 5678);
  EXPECT_EQ(d.lastScanDate, "03/10/96");
  // DOOR.SYS values that USERINFO.DAT does not carry stay.
  EXPECT_EQ(d.securityLevel, 100);
  EXPECT_EQ(d.nodeNumber, 3);
  EXPECT_EQ(d.portNumber, 2);
}

TEST_F(Userinfo, LogOffWriteBackMatchesGoldenFileAndLeavesDoorSysAlone) {
  ReadBoth();
  DropInfo.timeLeft = 30; // 50 brought, 20 in the door
  DropInfo.userinfoLines.text[16] = "Y"; // the end of call, when the door logs the caller off
  WriteUserinfo();
  EXPECT_EQ(Written("USERINFO.DAT"), FixtureBytes("dropfile/userinfo/USERINFO.expected"));
  EXPECT_EQ(Written("DOOR.SYS"), FixtureBytes("dropfile/door_sys/full.sys"));
}

TEST_F(Userinfo, RoundTripKeepsEveryByte) {
  ReadBoth();
  // With no time spent the minutes line must come out as it was read.
  DropInfo.timeLeft = DropInfo.minutesLeft;
  WriteUserinfo();
  EXPECT_EQ(Written("USERINFO.DAT"), FixtureBytes(kFixture));
}

TEST_F(Userinfo, LocalRateMakesTheCallLocal) {
  ReadBoth({{2, "LOCAL"}, {5, "Y"}});
  EXPECT_EQ(DropInfo.baudRate, "LOCAL");
  EXPECT_EQ(DropInfo.errorCorrecting, -1);
}

TEST_F(Userinfo, ShortFileLeavesEmptyLines) {
  UseFixture("dropfile/door_sys/full.sys", "DOOR.SYS");
  ReadDoorSys();
  // One line, ended by LF alone. The missing lines count as empty, so the rate and logon time are
  // cleared rather than left at their DOOR.SYS values.
  UseDropFile("USERINFO.DAT", "JOHN\n");
  ReadUserinfo();
  EXPECT_EQ(DropInfo.baudRate, "");
  EXPECT_EQ(DropInfo.logonTime, "");
  WriteUserinfo();
  EXPECT_EQ(WrittenLines("USERINFO.DAT").size(), 19u);
  EXPECT_EQ(WrittenLines("USERINFO.DAT")[9], "0");
}

} // namespace
