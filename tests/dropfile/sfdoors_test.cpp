/*
 * Checks that SFDOORS.DAT is read into the global DropInfo record and written back from it. A test
 * puts a fixture in its directory, ReadSfdoors fills DropInfo, the test may change a field such as
 * timeLeft, and WriteSfdoors builds the file again from the same record, so the read has to come
 * first. Results are compared as whole files, or line by line where a single conversion is at
 * issue.
 */
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <functional>

namespace {

using testsupport::FixtureBytes;

const char kFixture[] = "dropfile/sfdoors/SFDOORS.DAT";
const char kExpected[] = "dropfile/sfdoors/SFDOORS.expected";

class Sfdoors : public testsupport::DropFileTest {};

TEST_F(Sfdoors, ReadsEveryLineAndTheClock) {
  UseFixture(kFixture, "SFDOORS.DAT");
  ReadSfdoors();
  const DropInfoRecord &d = DropInfo;
  EXPECT_EQ(DropFileKind, 7);
  EXPECT_EQ(d.localDisplay, -1);
  EXPECT_EQ(d.lastCallDate, "12-21-98");
  EXPECT_EQ(d.logonMinute, 545) << "the door's start, not line 15";
  EXPECT_EQ(d.timesOn, 1);
  EXPECT_EQ(d.recordNumber, 7);
  EXPECT_EQ(d.userName, "JOHN SMITH");
  EXPECT_EQ(d.password, "SECRET");
  EXPECT_EQ(d.firstName, "JOHN");
  EXPECT_EQ(d.baudRate, "14400");
  EXPECT_EQ(d.portNumber, 2);
  EXPECT_EQ(d.minutesLeft, 40);
  EXPECT_EQ(d.sfdoorsLines.number[8], 52520);
  EXPECT_EQ(d.sfdoorsLines.text[9], "C:\\BBS");
  EXPECT_EQ(d.sfdoorsLines.text[10], "true");
  EXPECT_EQ(d.ansiTerminal, -1);
  EXPECT_EQ(d.graphicsMode, -1);
  EXPECT_EQ(d.securityLevel, 30);
  EXPECT_EQ(d.uploads, 7);
  EXPECT_EQ(d.downloads, 19);
  EXPECT_EQ(d.timeAllowed, 60);
  EXPECT_EQ(d.sfdoorsLines.number[15], 45296);
  EXPECT_EQ(d.logonTime, "12:34");
  EXPECT_EQ(d.sfdoorsLines.number[16], 0);
  EXPECT_EQ(d.sfdoorsLines.text[17], "FALSE");
  EXPECT_EQ(d.sfdoorsLines.text[20], "38400");
  EXPECT_EQ(d.errorCorrecting, -1);
  EXPECT_EQ(d.sfdoorsLines.text[22], "A");
  EXPECT_EQ(d.sfdoorsLines.text[23], "A");
  EXPECT_EQ(d.nodeNumber, 2);
  EXPECT_EQ(d.sfdoorsLines.number[25], 10);
  EXPECT_EQ(d.filesToday, 0);
  EXPECT_EQ(d.downloadKLimit, 5000);
  EXPECT_EQ(d.downloadKToday, 0);
  EXPECT_EQ(d.uploadK, 1234);
  EXPECT_EQ(d.downloadK, 5678);
  EXPECT_EQ(d.homePhone, "217-555-0142");
  EXPECT_EQ(d.city, "Springfield, IL");
  EXPECT_EQ(d.optionalLastLine, "60");
}

TEST_F(Sfdoors, WriteBackMatchesGoldenFile) {
  UseFixture(kFixture, "SFDOORS.DAT");
  ReadSfdoors();
  DropInfo.timeLeft = 25; // 40 brought, 15 in the door
  WriteSfdoors();
  EXPECT_EQ(Written("SFDOORS.DAT"), FixtureBytes(kExpected));
}

TEST_F(Sfdoors, RoundTripKeepsEveryByte) {
  UseFixture(kFixture, "SFDOORS.DAT");
  ReadSfdoors();
  // The time left goes back into the file, so it must equal the minutes brought for the bytes to
  // match.
  DropInfo.timeLeft = DropInfo.minutesLeft;
  WriteSfdoors();
  EXPECT_EQ(Written("SFDOORS.DAT"), FixtureBytes(kFixture));
}

// One conversion: changes patches fixture lines before the read, checkFields looks at DropInfo
// between read and write, and writtenLines names just the lines to compare afterwards. Line
// numbers start at 1.
struct LineCase {
  const char *name;
  std::vector<std::pair<size_t, std::string>> changes;
  std::function<void()> checkFields;
  std::vector<std::pair<size_t, std::string>> writtenLines;
};

TEST_F(Sfdoors, LineConversions) {
  // Several inputs share one written form: an empty rate goes back as "0" and an empty flag as
  // "FALSE". 32400 seconds is 9 x 3600, which gives "9:0", and "12x" keeps its leading digits.
  const LineCase cases[] = {
      {"rate 0 is local", {{5, "0"}}, [] { EXPECT_EQ(DropInfo.baudRate, "LOCAL"); }, {{5, "0"}}},
      {"an empty rate is local", {{5, ""}}, [] { EXPECT_EQ(DropInfo.baudRate, "LOCAL"); },
       {{5, "0"}}},
      {"9:0 without leading zeros",
       {{15, "32400"}},
       [] { EXPECT_EQ(DropInfo.logonTime, "9:0"); },
       {{15, "32400"}}},
      {"FALSE", {{21, "FALSE"}}, [] { EXPECT_EQ(DropInfo.errorCorrecting, 0); },
       {{21, "FALSE"}}},
      {"empty is FALSE", {{21, ""}}, [] { EXPECT_EQ(DropInfo.errorCorrecting, 0); },
       {{21, "FALSE"}}},
      {"true in lower case", {{21, "true"}}, [] { EXPECT_EQ(DropInfo.errorCorrecting, -1); },
       {{21, "TRUE"}}},
      {"no ANSI",
       {{10, "FALSE"}},
       [] {
         EXPECT_EQ(DropInfo.ansiTerminal, 0);
         EXPECT_EQ(DropInfo.graphicsMode, 0);
       },
       {{10, "FALSE"}}},
      {"number lines are normalised", {{8, " 0052520"}, {16, "12x"}}, [] {},
       {{8, "52520"}, {16, "12"}}},
  };
  for (const LineCase &c : cases) {
    SCOPED_TRACE(c.name);
    // DropInfo outlives a case, so without the reset a value left by the previous case could
    // satisfy this one's checks.
    ResetAllState();
    UseFixtureWith(kFixture, "SFDOORS.DAT", c.changes);
    ReadSfdoors();
    c.checkFields();
    WriteSfdoors();
    std::vector<std::string> written = WrittenLines("SFDOORS.DAT");
    for (const auto &[number, text] : c.writtenLines)
      EXPECT_EQ(written.at(number - 1), text) << "line " << number;
  }
}

TEST_F(Sfdoors, ThirtyTwoLineFileIsWrittenBackWithThirtyTwoLines) {
  std::vector<std::string> lines = testsupport::SplitLines(FixtureBytes(kFixture));
  // Drops the optional 33rd line; the writer must not add one that the BBS did not supply.
  lines.pop_back();
  UseDropFile("SFDOORS.DAT", testsupport::JoinLines(lines));
  ReadSfdoors();
  // The fixture brings 40 minutes, so the time line stays as it was.
  DropInfo.timeLeft = 40;
  WriteSfdoors();
  EXPECT_EQ(Written("SFDOORS.DAT"), testsupport::JoinLines(lines));
}

} // namespace
