// --check on the hostile drop files and configurations: a report every time, never a crash, and
// the directory exactly as it was (no file made, changed or removed).
#include "door/call_check.h"
#include "hostile_inputs.h"
#include "support/check_calls.h"
#include "support/drop_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>

namespace {

using Snapshot = std::map<std::string, std::tuple<uintmax_t, std::filesystem::file_time_type>>;

Snapshot TakeSnapshot(const std::string &dir) {
  Snapshot files;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(dir))
    files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                    entry.last_write_time()};
  return files;
}

// What went wrong when --check looked at the call laid out in `door`, or "".
std::string CheckLeavesAllAsItWas(const testsupport::DoorFixture &door) {
  const Snapshot before = TakeSnapshot(door.Dir());
  std::ostringstream report;
  try {
    CallCheck check = LookAtCall("ASK.CFG");
    WriteCheckReport(check, report, false);
  } catch (...) {
    return "an exception escaped the check";
  }
  if (report.str().find("The call would") == std::string::npos)
    return "the report has no result";
  return TakeSnapshot(door.Dir()) == before ? "" : "the directory changed";
}

class HostileCheck : public testing::TestWithParam<size_t> {};

// The call's first file (its drop file, or PCBOARD.SYS's record) made hostile.
TEST_P(HostileCheck, OnEveryHostileDropFile) {
  const testsupport::KindCall &call = testsupport::KindCalls()[GetParam()];
  const auto &[fixture, name] = call.files.front();
  const std::string wellFormed = testsupport::FixtureBytes("dropfile/" + fixture);
  const bool binary = std::string(call.dropName).ends_with(".SYS") &&
                      std::string(call.dropName) != "DOOR.SYS" &&
                      std::string(call.dropName) != "TRIBBS.SYS" &&
                      std::string(call.dropName) != "DOOR32.SYS";
  std::vector<std::string> faults;
  auto visit = [&](const hostile::Variant &variant) {
    testsupport::DoorFixture door;
    LayOutKindCall(door, call);
    door.Write(name, variant.bytes);
    std::string fault = CheckLeavesAllAsItWas(door);
    if (!fault.empty())
      faults.push_back(variant.label + ": " + fault);
  };
  if (binary)
    hostile::ForEachBinaryVariant(wellFormed, visit);
  else
    hostile::ForEachTextVariant(wellFormed, visit);
  for (size_t i = 0; i < faults.size() && i < 20; ++i)
    ADD_FAILURE() << faults[i];
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileCheck,
                         testing::Range(size_t{0}, testsupport::KindCalls().size()),
                         [](const testing::TestParamInfo<size_t> &kind) {
                           return std::string(testsupport::KindCalls()[kind.param].name);
                         });

// The configuration of a DOOR.SYS call and of a GTUSER.BBS call made hostile.
TEST(HostileCheckConfig, OnEveryHostileConfiguration) {
  for (size_t kind : {size_t{0}, size_t{7}}) {
    const testsupport::KindCall &call = testsupport::KindCalls()[kind];
    std::string wellFormed;
    {
      testsupport::DoorFixture door;
      LayOutKindCall(door, call);
      wellFormed = door.Read("ASK.CFG");
    }
    std::vector<std::string> faults;
    hostile::ForEachTextVariant(wellFormed, [&](const hostile::Variant &variant) {
      testsupport::DoorFixture door;
      LayOutKindCall(door, call);
      door.Write("ASK.CFG", variant.bytes);
      std::string fault = CheckLeavesAllAsItWas(door);
      if (!fault.empty())
        faults.push_back(std::string(call.name) + ", " + variant.label + ": " + fault);
    });
    for (size_t i = 0; i < faults.size() && i < 20; ++i)
      ADD_FAILURE() << faults[i];
  }
}

} // namespace
