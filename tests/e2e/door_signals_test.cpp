// The BBS ends the door's call from its side: SIGHUP when its end of the line hung up, SIGTERM
// when it shuts the node down. The real program, mid-answer on a pseudo-terminal with /FD, ends
// as after a lost carrier: the drop file written back whole, exit code 0, no answer half-stored.
#include "support/pty_caller.h"
#include "support/survey_door.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testsupport::JoinLines;
using testsupport::PtyCaller;
using testsupport::SplitLines;
using testsupport::SurveyDoor;

TEST(DoorSignals, HangUpAndTerminateWriteTheDropFileBackAndEndWithZero) {
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    SurveyDoor door({"Question 1: what do you say?", "Question 2: and then?"});
    PtyCaller caller(door.Call());
    const size_t asked = caller.After("Question 1: what do you say?");
    ASSERT_NE(asked, std::string::npos);
    caller.Send("half an ans");
    ASSERT_TRUE(caller.WaitFor(std::string(testsupport::kAnswerColour) + "s", asked)) << "the echo";
    ASSERT_EQ(kill(caller.Pid(), sig), 0);
    EXPECT_EQ(caller.WaitForExit(), 0);

    const std::vector<std::string> lines = SplitLines(door.Read("DOOR.SYS"));
    ASSERT_EQ(lines.size(), 52u) << "written back whole";
    EXPECT_EQ(door.Read("DOOR.SYS"),
              JoinLines(testsupport::SurveyDoorSysLines(1, std::stoi(lines[18]))));
    EXPECT_EQ(door.Read("curr_ans.txt"), "") << "the unfinished answer is not stored";
    EXPECT_FALSE(std::filesystem::exists(door / "HATCHWAY.ERR"));
  }
}

} // namespace
