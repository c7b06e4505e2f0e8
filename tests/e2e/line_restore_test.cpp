// The real program in a standard-I/O call on a terminal line that starts in its ordinary cooked
// mode: the door makes it raw for the call and, however the call ends (SIGHUP or SIGTERM from
// the BBS, a fatal error), puts the modes back as it found them.
#include "support/pty_caller.h"
#include "support/survey_door.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

namespace {

using testsupport::JoinLines;
using testsupport::PtyCaller;
using testsupport::SplitLines;
using testsupport::SurveyDoor;

// The modes a fresh terminal line starts with: what the door found.
termios FreshLineModes() {
  termios modes{};
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(master, 0);
  EXPECT_EQ(tcgetattr(master, &modes), 0);
  close(master);
  return modes;
}

void ExpectModesAsFound(const PtyCaller &caller, const termios &found) {
  termios now{};
  ASSERT_TRUE(caller.LineModes(now));
  EXPECT_EQ(now.c_iflag, found.c_iflag);
  EXPECT_EQ(now.c_oflag, found.c_oflag);
  EXPECT_EQ(now.c_cflag, found.c_cflag);
  EXPECT_EQ(now.c_lflag, found.c_lflag);
}

TEST(LineRestore, SignalsFromTheBbsEndTheCallWithTheLineAsFound) {
  const termios found = FreshLineModes();
  ASSERT_NE(found.c_lflag & ICANON, 0u) << "a fresh line is cooked";
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    SurveyDoor door({"Question 1: what do you say?"});
    testsupport::CallerOptions options = door.Call();
    options.cookedLine = true;
    PtyCaller caller(options);
    ASSERT_TRUE(caller.WaitFor("Question 1: what do you say?"));
    termios during{};
    ASSERT_TRUE(caller.LineModes(during));
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw for the call";
    ASSERT_EQ(kill(caller.Pid(), sig), 0);
    EXPECT_EQ(caller.WaitForExit(), 0);
    ExpectModesAsFound(caller, found);
    EXPECT_EQ(SplitLines(door.Read("DOOR.SYS")).size(), 52u) << "written back";
  }
}

// A LOCAL run draws its screen on its own terminal: a signal ends it with that terminal as found.
TEST(LineRestore, SignalsEndALocalRunWithItsTerminalAsFound) {
  const termios found = FreshLineModes();
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    SurveyDoor door({"Question 1: what do you say?"});
    testsupport::CallerOptions options;
    options.workDir = door.Path();
    options.arguments = {"LOCAL"};
    options.environment = {{"TERM", "xterm-256color"}};
    options.cookedLine = true;
    PtyCaller caller(options);
    ASSERT_TRUE(caller.WaitFor("what do you say?"));
    termios during{};
    ASSERT_TRUE(caller.LineModes(during));
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "the console reads keys one by one";
    ASSERT_EQ(kill(caller.Pid(), sig), 0);
    EXPECT_EQ(caller.WaitForExit(), 0);
    ExpectModesAsFound(caller, found);
    EXPECT_FALSE(std::filesystem::exists(door / "HATCHWAY.ERR"));
  }
}

// A fatal error: the log line, no write-back, nothing of it to the caller (standard error is the
// caller's line here), and the line put back.
TEST(LineRestore, AFatalErrorLeavesTheLineAsFoundAndTellsTheCallerNothing) {
  const termios found = FreshLineModes();
  SurveyDoor door({"Question 1: what do you say?"});
  std::filesystem::remove(door / "quest1.txt");
  std::filesystem::create_directory(door / "quest1.txt"); // there, but no file to read
  testsupport::CallerOptions options = door.Call();
  options.cookedLine = true;
  const std::string dropFile = door.Read("DOOR.SYS");
  PtyCaller caller(options);
  EXPECT_EQ(caller.WaitForExit(), 0);
  ExpectModesAsFound(caller, found);
  EXPECT_EQ(door.Read("HATCHWAY.ERR").rfind("Hatchway: ERROR #  75  in Line", 0), 0u)
      << door.Read("HATCHWAY.ERR");
  EXPECT_EQ(door.Read("DOOR.SYS"), dropFile) << "no write-back";
  for (const char *text : {"ERROR", "Hatchway", "Aborting", "quest1.txt"})
    EXPECT_EQ(caller.Output().find(text), std::string::npos) << text;
}

} // namespace
