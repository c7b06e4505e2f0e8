// A remote call watched on a sysop console: the real program with its line on one
// pseudo-terminal and the tty named by HATCHWAY_CONSOLE on another. The console shows the call
// and its keys are the sysop's; the caller's line is never taken as the console.
#include "support/pty_caller.h"
#include "support/survey_door.h"
#include "support/sysop_terminal.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::PtyCaller;
using testsupport::SurveyDoor;
using testsupport::SysopTerminal;

// Runs the real program against a one-question survey and checks what each terminal receives. A
// test first completes the call's options, usually with HATCHWAY_CONSOLE naming a second
// pseudo-terminal, because constructing PtyCaller from them starts the call. It then waits for
// text on a screen before it types, hangs up or looks at terminal settings, so that each step
// meets the program in a known state. Checks that something is absent come after the exit, when
// the call can add nothing more.
const std::string kQuestion = "Question 1: what do you say?";
// Resetting mode 1049 leaves xterm's alternate screen and takes what was drawn there with it, so a
// message meant to stay has to be printed again after this sequence.
const std::string kScreenGivenBack = "\x1b[?1049l"; // the terminal's own screen again

// The console is open from the start: the screens of a call that cannot start reach it, and
// the last of them stays on its screen.
TEST(SysopConsoleCall, StartUpFailureScreensReachTheConsoleAndTheLastStays) {
  // "shown" has to appear at some point, "last" has to be there once the screen is given back.
  // They differ only for the missing drop file, where "Error reading System File!!" is followed by
  // "File not found".
  const struct {
    const char *name;
    void (*arrange)(testsupport::SurveyDoor &door, testsupport::CallerOptions &options);
    std::string shown, last;
  } cases[] = {
      {"drop file missing",
       [](SurveyDoor &door, testsupport::CallerOptions &) {
         std::filesystem::remove(door / "DOOR.SYS");
       },
       "Error reading System File!!", "File not found"},
      {"no drop-file kind",
       [](SurveyDoor &door, testsupport::CallerOptions &) {
         door.Write("ASK.CFG", "NOTES.TXT\r\nTest BBS\r\nSam\r\nSysop\r\n");
       },
       "Configuration error!  You must specify", "Configuration error!  You must specify"},
      {"no configuration named",
       [](SurveyDoor &, testsupport::CallerOptions &options) { options.arguments = {}; },
       "No Configuration file has been specified!", "No Configuration file has been specified!"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SurveyDoor door({kQuestion});
    SysopTerminal console;
    testsupport::CallerOptions options = door.Call();
    options.environment.push_back({"HATCHWAY_CONSOLE", console.Name()});
    // Runs after the door's files are written and before the program starts, so it can delete or
    // replace a file or clear the arguments.
    c.arrange(door, options);
    PtyCaller caller(options);
    // A failed start also exits with 0, so only the screen text tells these cases from a good
    // call.
    EXPECT_EQ(caller.WaitForExit(), 0);
    EXPECT_TRUE(console.WaitFor(c.shown));
    EXPECT_TRUE(console.WaitFor(c.last, kScreenGivenBack));
    EXPECT_TRUE(console.TermiosAsFound());
    EXPECT_EQ(caller.Output().find(c.shown), std::string::npos) << "the sysop's screen only";
  }
}

TEST(SysopConsoleCall, ALostCarrierIsTheLastPicture) {
  SurveyDoor door({kQuestion});
  SysopTerminal console;
  testsupport::CallerOptions options = door.Call();
  options.environment.push_back({"HATCHWAY_CONSOLE", console.Name()});
  PtyCaller caller(options);
  // Hanging up only once the question is on the console makes this a carrier lost in mid-call, not
  // a failed start.
  ASSERT_TRUE(console.WaitFor(kQuestion));
  caller.HangUp();
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_TRUE(console.WaitFor("Carrier lost ...", kScreenGivenBack));
  EXPECT_TRUE(console.WaitFor(" Loading Test BBS", kScreenGivenBack));
  EXPECT_TRUE(console.TermiosAsFound());
}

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
  // Read only after the status line has appeared; sooner, the console might still have its
  // original settings.
  EXPECT_FALSE(console.TermiosAsFound()) << "raw while the call is on";
  console.Type("\x1b[19~"); // F8: back to the BBS
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_TRUE(console.WaitFor("Please wait while ", kScreenGivenBack)) << "the last picture";
  EXPECT_TRUE(console.TermiosAsFound());
  EXPECT_EQ(caller.Output().find("HOME=Help"), std::string::npos) << "the caller never sees it";
}

TEST(SysopConsoleCall, ASettingThatNamesTheCallersLineGivesNoConsole) {
  // Both paths lead to the caller's own pseudo-terminal without spelling its name.
  for (const char *path : {"/dev/stdin", "/dev/stdout"}) {
    SCOPED_TRACE(path);
    SurveyDoor door({kQuestion});
    testsupport::CallerOptions options = door.Call();
    options.environment.push_back({"HATCHWAY_CONSOLE", path});
    PtyCaller caller(options);
    ASSERT_TRUE(caller.WaitFor(kQuestion));
    // One answer completes the one-question survey, so the call ends without a sysop key.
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
  // Replaces the configuration name in the arguments; with no HATCHWAY_CONSOLE set, the terminal
  // type comes from TERM.
  options.arguments = {"LOCAL"};
  options.environment.push_back({"TERM", "xterm-256color"});
  PtyCaller sysop(options);
  const size_t screen = sysop.After("\x1b[?1049h"); // the terminal's own screen for the door
  ASSERT_NE(screen, std::string::npos);
  ASSERT_TRUE(sysop.WaitFor(kQuestion, screen));
  ASSERT_TRUE(sysop.WaitFor("HOME=Help", screen));
  sysop.Send("\x1b[19~"); // F8
  EXPECT_EQ(sysop.WaitForExit(), 0);
  // Searching on from this position keeps a farewell drawn on the alternate screen from counting
  // as the one that stays.
  const size_t givenBack = sysop.After(kScreenGivenBack, screen);
  ASSERT_NE(givenBack, std::string::npos);
  EXPECT_TRUE(sysop.WaitFor("Returning you to DOS", givenBack)) << "the last picture stays";
}

} // namespace
