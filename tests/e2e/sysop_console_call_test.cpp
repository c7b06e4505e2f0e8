// A remote call watched on a sysop console: the real program with its line on one
// pseudo-terminal and the tty named by HATCHWAY_CONSOLE on another. The console shows the call
// and its keys are the sysop's; the caller's line is never taken as the console.
#include "support/pty_caller.h"
#include "support/survey_door.h"
#include "support/sysop_terminal.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PtyCaller;
using testsupport::SurveyDoor;
using testsupport::SysopTerminal;

const std::string kQuestion = "Question 1: what do you say?";

TEST(SysopConsoleCall, TheConsoleShowsTheCallAndItsF8EndsItWithTheTerminalPutBack) {
  SurveyDoor door({kQuestion});
  SysopTerminal console;
  testsupport::CallerOptions options = door.Call();
  options.environment.push_back({"HATCHWAY_CONSOLE", console.Name()});
  options.environment.push_back({"HATCHWAY_CONSOLE_TERM", "xterm-256color"});
  PtyCaller caller(options);
  ASSERT_TRUE(caller.WaitFor(kQuestion));
  ASSERT_TRUE(console.WaitFor(kQuestion)) << "the local screen on the console";
  ASSERT_TRUE(console.WaitFor("HOME=Help")) << "and the status line";
  EXPECT_FALSE(console.TermiosAsFound()) << "raw while the call is on";
  console.Type("\x1b[19~"); // F8: back to the BBS
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_TRUE(console.TermiosAsFound());
  EXPECT_EQ(caller.Output().find("HOME=Help"), std::string::npos) << "the caller never sees it";
}

TEST(SysopConsoleCall, ASettingThatNamesTheCallersLineGivesNoConsole) {
  for (const char *path : {"/dev/stdin", "/dev/stdout"}) {
    SCOPED_TRACE(path);
    SurveyDoor door({kQuestion});
    testsupport::CallerOptions options = door.Call();
    options.environment.push_back({"HATCHWAY_CONSOLE", path});
    PtyCaller caller(options);
    ASSERT_TRUE(caller.WaitFor(kQuestion));
    caller.Send("fine\r");
    EXPECT_EQ(caller.WaitForExit(), 0);
    EXPECT_EQ(caller.Output().find("HOME=Help"), std::string::npos);
    EXPECT_EQ(caller.Output().find("\x1b[?1049h"), std::string::npos) << "no screen set-up";
    EXPECT_EQ(door.Read("curr_ans.txt"), "fine\r\n") << "the call went on as a call";
  }
}

TEST(SysopConsoleCall, ALocalRunDrawsOnItsOwnTerminalAndLeavesItAsFound) {
  SurveyDoor door({kQuestion});
  testsupport::CallerOptions options = door.Call();
  options.arguments = {"LOCAL"};
  options.environment.push_back({"TERM", "xterm-256color"});
  PtyCaller sysop(options);
  const size_t screen = sysop.After("\x1b[?1049h"); // the terminal's own screen for the door
  ASSERT_NE(screen, std::string::npos);
  ASSERT_TRUE(sysop.WaitFor(kQuestion, screen));
  ASSERT_TRUE(sysop.WaitFor("HOME=Help", screen));
  sysop.Send("\x1b[19~"); // F8
  EXPECT_EQ(sysop.WaitForExit(), 0);
  EXPECT_NE(sysop.Output().find("\x1b[?1049l", screen), std::string::npos) << "screen given back";
}

} // namespace
