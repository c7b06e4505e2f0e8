// What a caller (or the line noise of one) can send: every byte value, a megabyte without a
// pause, ANSI sequences and telnet commands typed into answers, a Ctrl-S and then nothing, and
// nothing at all. Answers stay answers (at most 80 characters, no control or high bytes), the
// answer file keeps its shape, and every wait ends at its limit on the fake clock.
#include "hostile/survey_call.h"
#include "support/drop_files.h"
#include "survey/askwell.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DoorFixture;
using testsupport::JoinLines;

const std::vector<std::string> kQuestions = {"First?", "Second?", "Third?"};

int64_t Seconds(int64_t s) { return s * 1'000'000; }

// Runs the call with these bytes typed at once; the layout of answ1.txt afterwards.
hostile::AnswerLayout CallTyping(DoorFixture &door, const std::string &typed,
                                 std::optional<int> &exitCode) {
  hostile::PrepareSurveyCall(door, JoinLines(kQuestions));
  door.line.Feed(typed);
  exitCode = door.Run(RunSurvey);
  return hostile::ReadAnswerLayout(door.Read("answ1.txt"), "", kQuestions);
}

void ExpectPlainAnswers(const hostile::AnswerLayout &layout) {
  for (const std::string &answer : layout.answers) {
    EXPECT_LE(answer.size(), 80u);
    for (unsigned char c : answer)
      EXPECT_TRUE(c >= 32 && c <= 127) << "byte " << int(c) << " in an answer";
  }
}

TEST(HostileCaller, EveryByteValueEndsInPlainAnswers) {
  std::string every;
  for (int b = 0; b < 256; ++b)
    every += static_cast<char>(b);
  DoorFixture door;
  std::optional<int> code;
  // The XOFF among them pauses the door's output; an XON after them lets it go on.
  const hostile::AnswerLayout layout = CallTyping(door, every + "\x11\r\r\r", code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(layout.whole) << layout.problem;
  EXPECT_EQ(layout.pairs, kQuestions.size());
  ExpectPlainAnswers(layout);
  ASSERT_GE(layout.answers.size(), 2u);
  // The carriage return (13) ends the first answer; the printable bytes after it fill the
  // second up to its 80 characters, and the DEL (127) after them erases the last of those.
  std::string printable;
  for (int b = 32; b < 111; ++b)
    printable += static_cast<char>(b);
  EXPECT_EQ(layout.answers[1], printable);
}

TEST(HostileCaller, AMegabyteBurstFillsOneAnswerAndTheCallGoesOn) {
  DoorFixture door;
  std::optional<int> code;
  const hostile::AnswerLayout layout =
      CallTyping(door, std::string(1 << 20, 'x') + "\rtwo\rthree\r", code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(layout.whole) << layout.problem;
  EXPECT_EQ(layout.answers,
            (std::vector<std::string>{std::string(80, 'x'), "two", "three"}));
}

// Escape sequences typed as answers are taken whole and never stored; telnet negotiation is
// stored without its high bytes; answ1.txt never moves the cursor of whoever reads it. The
// operating-system command's ESC "]" is an Alt key to the intake, so its text stays.
TEST(HostileCaller, AnsiAndTelnetBytesNeverReachTheAnswerFile) {
  DoorFixture door;
  std::optional<int> code;
  const hostile::AnswerLayout layout = CallTyping(
      door, "\x1b[2J\x1b[31mred\r\xff\xfb\x01\xff\xfd\x03yes\xff\xff\r\x1b]0;title\x07ok\r", code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(layout.whole) << layout.problem;
  ExpectPlainAnswers(layout);
  EXPECT_EQ(layout.answers, (std::vector<std::string>{"red", "yes", "0;titleok"}));
  EXPECT_EQ(door.Read("answ1.txt").find('\x1b'), std::string::npos);
}

// A UTF-8 caller's junk: invalid and overlong bytes, surrogates, the pictures of Enter and XOFF
// pasted, a sequence of a megabyte of digits, a NUL inside a sequence, a lone ESC at the end.
// Each is dropped without a trace, nothing holds the output, and the answers are what was meant.
TEST(HostileCaller, Utf8JunkAndEndlessSequencesLeaveTheMeantAnswers) {
  DoorFixture door;
  door.SetEnv("HATCHWAY_CALLER_CHARSET", "utf-8");
  std::optional<int> code;
  const std::string typed = "\xc0\xaf\xe0\x80\xaf\xed\xa0\x80\xff\xfe\x80on\xc3" "e"
                            "\xe2\x99\xaa\xe2\x80\xbc\r" +
                            ("\x1b[" + std::string(1 << 20, '1') + "~two\r") +
                            std::string("th\x1b[1\0ree\r\x1b", 11);
  const hostile::AnswerLayout layout = CallTyping(door, typed, code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(layout.whole) << layout.problem;
  EXPECT_EQ(layout.answers, (std::vector<std::string>{"one", "two", "three"}));
}

// A caller who pauses the output and walks away ends like one who dropped: after the
// keyboard-inactivity limit, not never.
TEST(HostileCaller, CtrlSAndNothingMoreEndsTheCallAtTheInactivityLimit) {
  DoorFixture door;
  std::optional<int> code;
  const int64_t start = door.clock.MonotonicMicros();
  const hostile::AnswerLayout layout = CallTyping(door, "\x13", code);
  EXPECT_TRUE(code.has_value());
  const int64_t waited = door.clock.MonotonicMicros() - start;
  EXPECT_GE(waited, Seconds(300));
  EXPECT_LE(waited, Seconds(400));
  EXPECT_TRUE(layout.whole) << layout.problem;
  EXPECT_EQ(layout.pairs, 0u);
  EXPECT_FALSE(door.Exists("HATCHWAY.ERR"));
}

TEST(HostileCaller, NothingAtAllEndsTheCallAtTheKeyboardTimeout) {
  DoorFixture door;
  std::optional<int> code;
  const int64_t start = door.clock.MonotonicMicros();
  const hostile::AnswerLayout layout = CallTyping(door, "", code);
  EXPECT_TRUE(code.has_value());
  const int64_t waited = door.clock.MonotonicMicros() - start;
  EXPECT_GE(waited, Seconds(300));
  EXPECT_LE(waited, Seconds(310)); // the limit, then the farewell's own short pauses
  EXPECT_TRUE(layout.whole) << layout.problem;
  EXPECT_EQ(layout.pairs, 0u);
  EXPECT_EQ(door.Read("curr_ans.txt"), "");
  EXPECT_FALSE(door.Exists("HATCHWAY.ERR"));
  // The BBS gets its drop file back whole.
  EXPECT_EQ(testsupport::SplitLines(door.Read("DOOR.SYS")).size(),
            testsupport::SplitLines(hostile::CallDoorSys()).size());
}

} // namespace
