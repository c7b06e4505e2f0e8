// Every drop-file reader, and the PCBoard files read beside the drop file, fed files that other
// programs (or a broken disk) could leave: empty, cut at every line, a 1 MB line, NUL and 0xFF
// bytes, numbers with signs, exponents and 30 digits, binary records a byte short or long. Each
// read, and the write-back after a read that went through, ends normally or in a fatal error;
// never in a crash, an out-of-range access or another exception.
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "hostile_inputs.h"
#include "platform/files.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using testsupport::FixtureBytes;

enum class Shape { Text, Binary };

struct ReaderCase {
  const char *name;
  const char *fixture;  // the file made hostile, under tests/fixtures/dropfile/
  const char *fileName; // its name in the door's directory
  Shape shape;
  const char *dropFile; // the drop file the reader is pointed at
  void (*read)();
  void (*write)(); // nullptr: the format has no write-back
};

// Named in test output by its name, not dumped as bytes.
void PrintTo(const ReaderCase &c, std::ostream *out) { *out << c.name; }

const ReaderCase kCases[] = {
    {"DoorSys", "door_sys/full.sys", "DOOR.SYS", Shape::Text, "DOOR.SYS", ReadDoorSys,
     WriteDoorSys},
    {"Callinfo", "callinfo/CALLINFO.BBS", "CALLINFO.BBS", Shape::Text, "CALLINFO.BBS",
     ReadCallinfo, WriteCallinfo},
    {"Dorinfo", "dorinfo/DORINFO3.DEF", "DORINFO3.DEF", Shape::Text, "DORINFO3.DEF",
     ReadDorinfo, WriteDorinfo},
    {"Sfdoors", "sfdoors/SFDOORS.DAT", "SFDOORS.DAT", Shape::Text, "SFDOORS.DAT", ReadSfdoors,
     WriteSfdoors},
    {"Userinfo", "userinfo/USERINFO.DAT", "USERINFO.DAT", Shape::Text, "USERINFO.DAT",
     ReadUserinfo, WriteUserinfo},
    {"Gtuser", "gtuser/GTUSER.BBS", "GTUSER.BBS", Shape::Text, "GTUSER.BBS", ReadGtuser,
     nullptr},
    {"Tribbs", "tribbs/TRIBBS.SYS", "TRIBBS.SYS", Shape::Text, "TRIBBS.SYS", ReadTribbs,
     WriteTribbs},
    {"Door32Sys", "door32/DOOR32.SYS", "DOOR32.SYS", Shape::Text, "DOOR32.SYS", ReadDoor32Sys,
     nullptr},
    {"PcboardSys", "pcboard/PCBOARD.SYS", "PCBOARD.SYS", Shape::Binary, "PCBOARD.SYS",
     ReadPcboardSys, WritePcboardSys},
    {"PcboardDat", "pcboard/PCBOARD.DAT", "PCBOARD.DAT", Shape::Text, "PCBOARD.SYS",
     ReadPcboardSys, WritePcboardSys},
    {"PcboardUserFile", "pcboard/USERS", "USERS", Shape::Binary, "PCBOARD.SYS", ReadPcboardSys,
     WritePcboardSys},
    {"UsersSys", "pcboard/USERS.SYS", "USERS.SYS", Shape::Binary, "USERS.SYS", ReadUsersSys,
     WriteUsersSys},
    {"PcboardSysOfAUsersSysCall", "pcboard/PCBOARD.SYS", "PCBOARD.SYS", Shape::Binary,
     "USERS.SYS", ReadUsersSys, WriteUsersSys},
};

class HostileDropFile : public testsupport::DropFileTest,
                        public testing::WithParamInterface<ReaderCase> {
protected:
  // The well-formed files of the call; the one under test is then put over its own.
  void LayOutCall(const ReaderCase &c, const std::string &hostileBytes) {
    platform::CloseAllFiles();
    ResetAllState();
    const std::string base = std::string(c.dropFile).substr(0, 3);
    if (base == "PCB" || base == "USE") {
      UseFixture("dropfile/pcboard/PCBOARD.SYS", "PCBOARD.SYS");
      UseFixture("dropfile/pcboard/USERS.SYS", "USERS.SYS");
      UsePcboardFiles();
    }
    testsupport::WriteFileBytes(dir / c.fileName, hostileBytes);
    dropFilePath = dir / c.dropFile;
  }

  // What went wrong with this variant, or "".
  std::string TryVariant(const ReaderCase &c, const hostile::Variant &variant, bool logOff) {
    LayOutCall(c, variant.bytes);
    bool readThrough = false;
    std::string fault = hostile::Misbehaviour([&] {
      c.read();
      readThrough = true;
    });
    if (fault.empty() && readThrough && c.write) {
      hangUpRequested = logOff ? 1 : 0;
      DropInfo.timeLeft = DropInfo.minutesLeft;
      fault = hostile::Misbehaviour(c.write);
      if (!fault.empty())
        fault = "write-back " + fault;
    } else if (!fault.empty()) {
      fault = "read " + fault;
    }
    return fault.empty() ? "" : variant.label + ": " + fault;
  }
};

TEST_P(HostileDropFile, EndsNormallyOrInAFatalError) {
  const ReaderCase &c = GetParam();
  const std::string wellFormed = FixtureBytes(std::string("dropfile/") + c.fixture);
  std::vector<std::string> faults;
  size_t tried = 0;
  auto visit = [&](const hostile::Variant &variant) {
    std::string fault = TryVariant(c, variant, ++tried % 2 == 0);
    if (!fault.empty())
      faults.push_back(fault);
  };
  if (c.shape == Shape::Text)
    hostile::ForEachTextVariant(wellFormed, visit);
  else
    hostile::ForEachBinaryVariant(wellFormed, visit);
  EXPECT_GT(tried, 0u);
  for (size_t i = 0; i < faults.size() && i < 20; ++i)
    ADD_FAILURE() << faults[i];
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << tried << " variants misbehaved";
}

INSTANTIATE_TEST_SUITE_P(Readers, HostileDropFile, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReaderCase> &param) {
                           return std::string(param.param.name);
                         });

} // namespace
