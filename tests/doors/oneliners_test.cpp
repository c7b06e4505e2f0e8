// The second door, the one-liners wall, run as a BBS runs it: its line on a pseudo-terminal, the
// shared wall under several nodes at once, and the framework's options through its entry.
#include "support/pty_caller.h"
#include "support/survey_door.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::CallerOptions;
using testsupport::PtyCaller;
using testsupport::SurveyDoor;

// A door directory laid out as for the survey (a DOOR.SYS and a configuration per node), with
// the wall's program in place of the survey's.
struct WallDoor {
  SurveyDoor dir{{}};
  CallerOptions Call(int node = 1) {
    CallerOptions options = dir.Call(node);
    options.binary = HATCHWAY_ONELINERS;
    return options;
  }
};

std::string WallLine(int n) { return "Caller " + std::to_string(n) + ": line " + std::to_string(n); }

TEST(Oneliners, ShowsTheLastLinesAndAddsTheCallersOwn) {
  WallDoor door;
  std::string wall;
  for (int n = 1; n <= 12; ++n)
    wall += WallLine(n) + "\r\n";
  door.dir.Write("oneliners.txt", wall);
  PtyCaller caller(door.Call());
  ASSERT_TRUE(caller.WaitFor("Your line (Enter for none): "));
  const std::string shown = caller.Output();
  for (int n = 3; n <= 12; ++n)
    EXPECT_NE(shown.find(WallLine(n)), std::string::npos) << n;
  EXPECT_EQ(shown.find(WallLine(2) + "\r"), std::string::npos) << "only the last ten are shown";
  EXPECT_EQ(shown.find(WallLine(1) + "\r"), std::string::npos);
  caller.Send("  Hello, wall!  \r");
  EXPECT_TRUE(caller.WaitFor("Thank you, it is on the wall."));
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_EQ(door.dir.Read("oneliners.txt"), wall + "Test Caller1: Hello, wall!\r\n");
  EXPECT_FALSE(std::filesystem::exists(door.dir / "HATCHWAY.ERR"));
}

TEST(Oneliners, AnEmptyWallAndAnEmptyLineLeaveNoFile) {
  WallDoor door;
  PtyCaller caller(door.Call());
  ASSERT_TRUE(caller.WaitFor("Nobody has written on the wall yet."));
  ASSERT_TRUE(caller.WaitFor("Your line (Enter for none): "));
  caller.Send("   \r");
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(door.dir / "oneliners.txt"));
}

// Nodes writing at the same moment: every line reaches the wall whole, none lost.
TEST(Oneliners, NodesAddingAtOnceKeepEveryLineWhole) {
  constexpr int kNodes = 8;
  WallDoor door;
  std::vector<std::unique_ptr<PtyCaller>> callers;
  for (int node = 1; node <= kNodes; ++node)
    callers.push_back(std::make_unique<PtyCaller>(door.Call(node)));
  for (auto &caller : callers)
    ASSERT_TRUE(caller->WaitFor("Your line (Enter for none): "));
  std::vector<int> codes(kNodes, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kNodes; ++i) {
    threads.emplace_back([&, i] {
      callers[i]->Send("greetings from node " + std::to_string(i + 1) + "\r");
      codes[i] = callers[i]->WaitForExit();
    });
  }
  for (std::thread &thread : threads)
    thread.join();
  const std::vector<std::string> lines = testsupport::SplitLines(door.dir.Read("oneliners.txt"));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kNodes));
  for (int node = 1; node <= kNodes; ++node) {
    EXPECT_EQ(codes[node - 1], 0) << node;
    const std::string line = "Test Caller" + std::to_string(node) + ": greetings from node " +
                             std::to_string(node);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
  }
}

// The entry serves the framework's options before the door's body runs: the wall is neither read
// nor written, the drop file not written back.
TEST(Oneliners, TheEntryServesTheFrameworksOptions) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    const char *shows;
  };
  const Case cases[] = {
      {{"--help"}, 0, "  --check CONFIG"},
      {{"--check", "ASK.CFG", "/FD"}, 0, "The call would start."},
      {{"--wall"}, 2, "oneliners: unknown option --wall (oneliners --help lists the options)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    WallDoor door;
    CallerOptions options = door.Call();
    options.arguments = c.arguments;
    PtyCaller caller(options);
    EXPECT_EQ(caller.WaitForExit(), c.code);
    EXPECT_NE(caller.Output().find(c.shows), std::string::npos) << caller.Output();
    EXPECT_FALSE(std::filesystem::exists(door.dir / "oneliners.txt"));
    EXPECT_EQ(door.dir.Read("DOOR.SYS"),
              testsupport::JoinLines(testsupport::SurveyDoorSysLines(1, 60)));
  }
}

} // namespace
