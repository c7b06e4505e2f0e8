// The real program on a pseudo-terminal, as a BBS runs it, and a caller who sends every byte
// value: Ctrl-C, Ctrl-Z and Ctrl-\ are bytes of the line, not signals; XON and XOFF steer the
// output and are never delivered; the call goes on and ends normally.
#include "hostile/survey_call.h"
#include "support/drop_files.h"
#include "support/pty_caller.h"
#include "support/survey_door.h"

#include <gtest/gtest.h>

namespace {

TEST(HostileCallerLine, EveryByteValueOnARealLine) {
  const std::vector<std::string> questions = {"First?", "Second?", "Third?"};
  testsupport::SurveyDoor dir(questions);
  testsupport::PtyCaller caller(dir.Call());
  ASSERT_TRUE(caller.WaitFor("First?"));
  std::string every;
  for (int b = 0; b < 256; ++b)
    every += static_cast<char>(b);
  // The carriage return among them ends the first answer, the one after them the second; the
  // XON lets the output go on that the XOFF among them paused.
  caller.Send(every + "\x11\r");
  ASSERT_TRUE(caller.WaitFor("Third?"));
  caller.Send("\r");
  EXPECT_EQ(caller.WaitForExit(), 0);
  const hostile::AnswerLayout layout =
      hostile::ReadAnswerLayout(dir.Read("answ1.txt"), "", questions);
  EXPECT_TRUE(layout.whole) << layout.problem;
  EXPECT_EQ(layout.pairs, questions.size());
  EXPECT_TRUE(layout.separator);
  for (const std::string &answer : layout.answers) {
    for (unsigned char c : answer)
      EXPECT_TRUE(c >= 32 && c <= 127) << "byte " << int(c) << " in an answer";
  }
}

} // namespace
