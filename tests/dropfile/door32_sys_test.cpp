// DOOR32.SYS: every line of the format into its field, every comm type, the fields the file
// does not carry, and files as BBS software wrote them.
#include "dropfile/getsys.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <string>
#include <vector>

namespace {

using testsupport::JoinLines;

const std::vector<std::string> kTelnetCall = {
    "2", "7", "115200", "Example BBS 1.0", "42", "John Smith", "Sparky", "30", "45", "1", "2"};

class Door32Sys : public testsupport::DropFileTest {
protected:
  // Puts the lines on disk and reads them at once. The line end can be chosen because files with
  // bare line feeds must read the same way.
  void Read(std::vector<std::string> lines, const std::string &end = "\r\n") {
    UseDropFile("DOOR32.SYS", JoinLines(lines, end));
    ReadDoor32Sys();
  }
  // Works on a copy, so kTelnetCall stays as it is for the next case. The number counts from 1 and
  // must lie within the eleven lines.
  void ReadWith(size_t number, const std::string &text) {
    std::vector<std::string> lines = kTelnetCall;
    lines[number - 1] = text;
    Read(lines);
  }
};

TEST_F(Door32Sys, ReadsEveryLineAndLeavesTheRestAsALocalRunWould) {
  Read(kTelnetCall);
  const DropInfoRecord &d = DropInfo;
  EXPECT_EQ(DropFileKind, 11);
  EXPECT_EQ(d.commType, 2);              // 1
  EXPECT_EQ(d.commHandleText, "7");      // 2
  EXPECT_EQ(d.baudRate, "115200");       // 3
  EXPECT_EQ(d.lockedRate, "115200");
  EXPECT_EQ(d.bbsSoftware, "Example BBS 1.0"); // 4
  EXPECT_EQ(d.recordNumber, 42);         // 5
  EXPECT_EQ(d.userName, "John Smith");   // 6
  EXPECT_EQ(d.alias, "Sparky");          // 7
  EXPECT_EQ(d.securityLevel, 30);        // 8
  EXPECT_EQ(d.minutesLeft, 45);          // 9: minutes, not seconds
  EXPECT_EQ(d.ansiTerminal, -1);         // 10
  EXPECT_EQ(d.graphicsMode, -1);
  EXPECT_EQ(ripTerminal, 0);
  EXPECT_EQ(d.nodeNumber, 2);            // 11
  // Not in the file.
  EXPECT_EQ(d.firstName, ""); // start-up's completion takes it from the name
  EXPECT_EQ(d.portNumber, 1);
  EXPECT_EQ(d.timesOn, 1);
  EXPECT_EQ(d.localDisplay, -1);
  EXPECT_EQ(d.localMode, 0);
  EXPECT_EQ(d.lastCallDate, "122198");
  EXPECT_EQ(d.logonTime, "09:05");
  // With no logon time in the file the door's start, 09:05, is used: 9 * 60 + 5 = 545.
  EXPECT_EQ(d.logonMinute, 545);
  EXPECT_EQ(d.minutesUsed, 0);
  EXPECT_EQ(d.city, "");
  EXPECT_EQ(d.graphicsText, "");
}

// The line to change and its new text, then the whole expected outcome, including the fields that
// line should leave alone.
struct LineCase {
  size_t line;
  std::string text;
  int16_t commType;
  std::string handle;
  std::string rate;
  int16_t minutesLeft;
  int16_t ansi;   // ansiTerminal and graphicsMode
  int16_t rip;
};

TEST_F(Door32Sys, CommTypesRatesTimesAndEmulations) {
  // Comm types other than 0, 1 and 2 become -1, as do words and an empty line, but blanks around a
  // number are ignored. The handle and the rate stay text, even when they are no number. Minutes
  // are held to 16 bits, so 99999999 becomes 32767, while -5 stays negative. Emulations 1 to 4
  // turn ANSI on, 3 turns RIP on as well, and 0, 5 and -1 leave both off.
  const LineCase cases[] = {
      {1, "0", 0, "7", "115200", 45, -1, 0},
      {1, "1", 1, "7", "115200", 45, -1, 0},
      {1, "3", -1, "7", "115200", 45, -1, 0},
      {1, "-1", -1, "7", "115200", 45, -1, 0},
      {1, "telnet", -1, "7", "115200", 45, -1, 0},
      {1, "", -1, "7", "115200", 45, -1, 0},
      {1, " 2 ", 2, "7", "115200", 45, -1, 0},
      {2, "-1", 2, "-1", "115200", 45, -1, 0},
      {2, "x12", 2, "x12", "115200", 45, -1, 0},
      {3, "", 2, "7", "", 45, -1, 0}, // no rate text: still a remote call, never "LOCAL"
      {3, "38400 BAUD", 2, "7", "38400 BAUD", 45, -1, 0},
      {9, "-5", 2, "7", "115200", -5, -1, 0},
      {9, "99999999", 2, "7", "115200", 32767, -1, 0},
      {10, "0", 2, "7", "115200", 45, 0, 0},
      {10, "2", 2, "7", "115200", 45, -1, 0},
      {10, "3", 2, "7", "115200", 45, -1, 1},
      {10, "4", 2, "7", "115200", 45, -1, 0},
      {10, "5", 2, "7", "115200", 45, 0, 0},
      {10, "-1", 2, "7", "115200", 45, 0, 0},
  };
  for (const LineCase &c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line) + " \"" + c.text + "\"");
    // ripTerminal is a global outside DropInfo, so the reset has to cover more than the record;
    // the row after emulation 3 expects it to be 0 again.
    ResetAllState();
    ReadWith(c.line, c.text);
    EXPECT_EQ(DropInfo.commType, c.commType);
    EXPECT_EQ(DropInfo.commHandleText, c.handle);
    EXPECT_EQ(DropInfo.baudRate, c.rate);
    EXPECT_EQ(DropInfo.lockedRate, c.rate);
    EXPECT_EQ(DropInfo.minutesLeft, c.minutesLeft);
    EXPECT_EQ(DropInfo.ansiTerminal, c.ansi);
    EXPECT_EQ(DropInfo.graphicsMode, c.ansi);
    EXPECT_EQ(ripTerminal, c.rip);
    // Holds for every row: neither comm type 0 nor an empty rate makes this reader set localMode.
    EXPECT_EQ(DropInfo.localMode, 0);
  }
}

TEST_F(Door32Sys, AnEmptyRealNameTakesTheHandle) {
  ReadWith(6, "");
  EXPECT_EQ(DropInfo.userName, "Sparky");
  EXPECT_EQ(DropInfo.alias, "Sparky");
}

TEST_F(Door32Sys, AShortFileLeavesTheMissingLinesEmptyAndANoLineEndFileReadsWhole) {
  Read({"2", "5", "", "BBS"}, "\n");
  EXPECT_EQ(DropInfo.commType, 2);
  EXPECT_EQ(DropInfo.commHandleText, "5");
  EXPECT_EQ(DropInfo.userName, "");
  EXPECT_EQ(DropInfo.nodeNumber, 0);
  EXPECT_EQ(DropInfo.ansiTerminal, 0);

  // The last line, the node, ends with the file instead of a line end. State is not reset before
  // this second read, so the node must change from 0 to 3.
  UseDropFile("DOOR32.SYS", "2\n9\n2400\nB\n1\nAnn Lee\nann\n10\n20\n1\n3");
  ReadDoor32Sys();
  EXPECT_EQ(DropInfo.nodeNumber, 3);
  EXPECT_EQ(DropInfo.userName, "Ann Lee");
}

struct RealCase {
  const char *folder;
  int16_t commType;
  const char *handle;
  const char *rate;
  const char *user;
  const char *alias;
  int32_t level;
  int16_t minutes;
  int16_t node;
};

TEST_F(Door32Sys, FilesAsBbsSoftwareWroteThem) {
  // These files differ in comm type, rate and node. A node of 0 in the file stays 0 and is not
  // raised to 1.
  const RealCase cases[] = {
      {"sample-ec2game", 2, "8", "38400", "Mason Green", "Zzzzrrr", 100, 90, 0},
      {"sample-bbs-sabacc", 2, "8", "38400", "Test Player", "TestUser", 100, 90, 1},
      {"sample-mg-advent", 0, "0", "67600", "Robbie Whiting", "aLPHA", 100, 90, 1},
      {"sample-ghostnet-app", 0, "0", "38400", "James Coyle", "g00r00", 255, 58, 1},
  };
  for (const RealCase &c : cases) {
    SCOPED_TRACE(c.folder);
    ResetAllState();
    UseFixture(std::string("real/dropfiles/") + c.folder + "/door32.sys", "door32.sys");
    ReadDoor32Sys();
    EXPECT_EQ(DropInfo.commType, c.commType);
    EXPECT_EQ(DropInfo.commHandleText, c.handle);
    EXPECT_EQ(DropInfo.baudRate, c.rate);
    EXPECT_EQ(DropInfo.userName, c.user);
    EXPECT_EQ(DropInfo.alias, c.alias);
    EXPECT_EQ(DropInfo.securityLevel, c.level);
    EXPECT_EQ(DropInfo.minutesLeft, c.minutes);
    EXPECT_EQ(DropInfo.nodeNumber, c.node);
    // The same for all the files, so it is no column of the table.
    EXPECT_EQ(DropInfo.ansiTerminal, -1);
  }
}

} // namespace
