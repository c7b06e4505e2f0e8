// A remote call with a sysop console: the real program, the caller on one pseudo-terminal, the
// sysop console on another named by HATCHWAY_CONSOLE. The sysop's F5 opens a shell on the
// console while the caller waits, and the caller's screen and answer come back after it.
#include "support/pty_caller.h"
#include "support/survey_door.h"
#include "support/sysop_terminal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::PtyCaller;
using testsupport::SurveyDoor;
using testsupport::SysopTerminal;

TEST(SysopShellCall, F5OpensAShellOnTheConsoleAndTheCallerComesBackWhereItWas) {
  SurveyDoor door({"What is your name?"});
  // The shell says which terminal it has, then waits for the sysop to type on it.
  const std::string shell = door / "sysop-shell";
  door.Write("sysop-shell", "#!/bin/sh\n"
                            "echo \"shell on $(tty)\"\n"
                            "read reply\n"
                            "echo \"$reply\" > shell-said.txt\n");
  chmod(shell.c_str(), 0755);
  SysopTerminal console;
  testsupport::CallerOptions options = door.Call();
  options.environment = {{"HATCHWAY_CONSOLE", console.Name()},
                         {"HATCHWAY_CONSOLE_TERM", "xterm-256color"},
                         {"SHELL", shell}};
  PtyCaller caller(options);

  ASSERT_TRUE(caller.WaitFor("What is your name?"));
  caller.Send("Ann");
  // The echo of the last letter: the door has taken all three before the sysop's key.
  ASSERT_TRUE(caller.WaitFor(std::string(";3f") + testsupport::kAnswerColour + "n"));
  console.Type("\x1b[15~"); // F5 as xterm sends it
  const size_t away = caller.After("Sysop has exited to DOS ...");
  ASSERT_NE(away, std::string::npos) << caller.Output();
  ASSERT_TRUE(console.WaitFor("shell on " + console.Name()));
  console.Type("done here\n");
  const size_t back = caller.After("I'm back. Thanks for waiting!", away);
  ASSERT_NE(back, std::string::npos) << caller.Output().substr(away);
  EXPECT_EQ(door.Read("shell-said.txt"), "done here\n") << "the shell read the sysop's console";

  caller.Send("\r"); // the prompt after the shell
  const size_t redrawn = caller.After("hat is your name?", back);
  ASSERT_NE(redrawn, std::string::npos) << "the caller's screen is rebuilt";
  caller.Send(" Lee\r");
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_NE(door.Read("curr_ans.txt").find("Ann Lee"), std::string::npos)
      << "the interrupted answer went on where it was";
  EXPECT_EQ(caller.Output().substr(away).find("shell on"), std::string::npos)
      << "nothing of the shell reached the caller";
}

} // namespace
