// The configuration file, as start-up and then the survey read it, fed the same hostile
// versions as the drop files: the door starts, or stops with its configuration message or a
// fatal error; the colour items always come out as 16-bit numbers.
#include "door/hatchway.h"
#include "hostile_inputs.h"
#include "support/door_fixture.h"
#include "support/drop_files.h"
#include "survey/askwell.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using testsupport::FixtureBytes;
using testsupport::JoinLines;

struct ConfigCase {
  const char *name;
  std::vector<std::string> lines;
};

// Named in test output by its name, not dumped as bytes.
void PrintTo(const ConfigCase &c, std::ostream *out) { *out << c.name; }

const ConfigCase kConfigs[] = {
    {"DoorSys", {"DOOR.SYS", "Test BBS", "Sam", "Sysop", "14", "0", "10", "0"}},
    {"GtuserWithPortAndNode", {"GTUSER.BBS", "Test BBS", "Sam", "Sysop", "2", "4", "14,0 10 , 0"}},
    {"EnvironmentTokens", {"%PCBDRIVE%%PCBDIR%DOOR.SYS", "Test BBS", "Sam Q", "Sysop", "9,1"}},
};

std::string TryConfig(const std::string &bytes) {
  testsupport::DoorFixture door;
  door.Write("DOOR.SYS", FixtureBytes("dropfile/door_sys/full.sys"));
  door.Write("GTUSER.BBS", FixtureBytes("dropfile/gtuser/GTUSER.BBS"));
  door.Write("ASK.CFG", bytes);
  door.SetEnv("PCBDRIVE", "");
  door.SetEnv("PCBDIR", "");
  door.SetCommandTail("ASK.CFG");
  return hostile::Misbehaviour(
      [] {
        DoorStart();
        LoadSurveySettings();
      },
      true);
}

class HostileConfig : public testing::TestWithParam<ConfigCase> {};

TEST_P(HostileConfig, StartsOrStopsCleanly) {
  std::vector<std::string> faults;
  size_t tried = 0;
  hostile::ForEachTextVariant(JoinLines(GetParam().lines), [&](const hostile::Variant &v) {
    ++tried;
    std::string fault = TryConfig(v.bytes);
    if (!fault.empty())
      faults.push_back(v.label + ": " + fault);
  });
  for (size_t i = 0; i < faults.size() && i < 20; ++i)
    ADD_FAILURE() << faults[i];
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << tried << " variants misbehaved";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileConfig, testing::ValuesIn(kConfigs),
                         [](const testing::TestParamInfo<ConfigCase> &param) {
                           return std::string(param.param.name);
                         });

// Numbers in the colour items: signs, exponents, 30 digits, held to 16 bits as the item's field.
TEST(HostileConfigColours, OutOfRangeNumbersAreHeldToSixteenBits) {
  testsupport::DoorFixture door;
  door.Write("DOOR.SYS", FixtureBytes("dropfile/door_sys/full.sys"));
  door.Write("ASK.CFG", JoinLines({"DOOR.SYS", "B", "S", "O",
                                   std::string(30, '9') + ",-" + std::string(30, '9'),
                                   "1e9 +7.5"}));
  door.SetCommandTail("ASK.CFG");
  EXPECT_EQ(door.Run([] {
              DoorStart();
              LoadSurveySettings();
            }),
            std::nullopt);
  EXPECT_EQ(questionFore, 32767);
  EXPECT_EQ(questionBack, -32768);
  EXPECT_EQ(answerFore, 1) << "the exponent ends the number";
  EXPECT_EQ(answerBack, 8) << "7.5 rounds half to even";
}

} // namespace
