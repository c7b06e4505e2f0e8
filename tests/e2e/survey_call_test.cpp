// The survey door as a BBS runs it: the real program, its line on a pseudo-terminal with /FD and a
// DOOR.SYS, a scripted caller answering; then the answer files, the drop file and the exit code.
#include "support/pty_caller.h"
#include "support/survey_door.h"
#include "survey/askwell.h"

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testsupport::JoinLines;
using testsupport::PtyCaller;
using testsupport::SplitLines;
using testsupport::SurveyDoor;

const std::string kSeparator(45, '-');

std::string QuestionText(int n) { return "Question " + std::to_string(n) + ": what do you say?"; }

std::vector<std::string> QuestionLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    lines.push_back(QuestionText(i));
  }
  return lines;
}

// What the caller receives for a question: its position, its colours, the text, the reset.
std::string ShownQuestion(int row, const std::string &question) {
  return "\x1b[" + std::to_string(row) + ";1f" + testsupport::kQuestionColour + question +
         "\x1b[0m";
}

std::string ShownTitle() {
  const int column = (80 - static_cast<int>(titleLine.size())) / 2;
  return "\x1b[23;" + std::to_string(column) + "f\x1b[1;36;40m" + titleLine + "\x1b[0m";
}

// Waits for the question and types the answer with Enter; the position after the question.
size_t Answer(PtyCaller &caller, const std::string &question, const std::string &answer,
              size_t from) {
  const size_t shown = caller.After(question, from);
  EXPECT_NE(shown, std::string::npos) << "never shown: " << question;
  if (shown == std::string::npos) {
    return caller.Output().size();
  }
  caller.Send(answer + "\r");
  return shown;
}

int MinuteOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 60 + local.tm_min;
}

// The drop file written back: every line as the BBS wrote it but line 19, the minutes left,
// which lost no more than the minutes the call took.
void ExpectDoorSysWrittenBack(const SurveyDoor &door, int startMinute, int endMinute) {
  const std::string written = door.Read("DOOR.SYS");
  const std::vector<std::string> lines = SplitLines(written);
  ASSERT_GE(lines.size(), 19u);
  const int spent = (endMinute - startMinute + 1440) % 1440;
  const int left = std::stoi(lines[18]);
  EXPECT_LE(left, testsupport::kSurveyMinutesLeft);
  EXPECT_GE(left, testsupport::kSurveyMinutesLeft - spent);
  EXPECT_EQ(written, JoinLines(testsupport::SurveyDoorSysLines(1, left)));
}

TEST(SurveyCall, ThreeQuestionsGiveSevenLinesAndThreeAnswers) {
  SurveyDoor door(QuestionLines(3));
  const int startMinute = MinuteOfDay();
  PtyCaller caller(door.Call());
  const std::vector<std::string> answers = {"A friend told me", "ten years", "Legend of the Red"};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    at = Answer(caller, QuestionText(i + 1), answers[i], at);
  }
  EXPECT_EQ(caller.WaitForExit(), 0);
  const int endMinute = MinuteOfDay();

  EXPECT_EQ(door.Read("answ1.txt"),
            JoinLines({QuestionText(1), answers[0], QuestionText(2), answers[1], QuestionText(3),
                       answers[2], kSeparator}));
  EXPECT_EQ(door.Read("curr_ans.txt"), JoinLines(answers));
  // Questions on rows 1, 3 and 5, each answer typed on the row below in the answer colours.
  const std::string &seen = caller.Output();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(seen.find(ShownQuestion(1 + 2 * i, QuestionText(i + 1))), std::string::npos);
    const std::string echo = "\x1b[" + std::to_string(2 + 2 * i) + ";1f" +
                             testsupport::kAnswerColour + answers[i].substr(0, 1);
    EXPECT_NE(seen.find(echo), std::string::npos) << echo.substr(1);
  }
  EXPECT_NE(seen.find(ShownTitle()), std::string::npos);
  ExpectDoorSysWrittenBack(door, startMinute, endMinute);
}

TEST(SurveyCall, TheTwelfthQuestionStartsANewPageUnderTheTitle) {
  SurveyDoor door(QuestionLines(12));
  PtyCaller caller(door.Call());
  size_t at = 0;
  for (int i = 1; i <= 11; ++i) {
    at = Answer(caller, QuestionText(i), "answer " + std::to_string(i), at);
  }
  // After the eleventh answer: the screen cleared, the title on row 23, question 12 on row 1.
  const size_t cleared = caller.After("\x1b[1;37;40m\x1b[2J", at);
  ASSERT_NE(cleared, std::string::npos);
  const size_t title = caller.After(ShownTitle(), cleared);
  ASSERT_NE(title, std::string::npos);
  ASSERT_TRUE(caller.WaitFor(ShownQuestion(1, QuestionText(12)), title));
  caller.Send("last\r");
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_EQ(SplitLines(door.Read("answ1.txt")).size(), 25u);
  EXPECT_EQ(SplitLines(door.Read("answ1.txt")).back(), kSeparator);
}

// Which lines of quest1.txt are asked: up to a line that starts with a blank; an empty line is
// passed over. A question is waited for as its literal text, so a question whose colour-code
// characters were translated would never be found.
struct QuestionnaireCase {
  const char *name;
  std::vector<std::string> lines;
  std::vector<std::string> asked;
  std::vector<std::string> neverShown;
};

class SurveyQuestionnaire : public testing::TestWithParam<QuestionnaireCase> {};

TEST_P(SurveyQuestionnaire, AsksTheQuestionsOfTheFile) {
  const QuestionnaireCase &c = GetParam();
  SurveyDoor door(c.lines);
  PtyCaller caller(door.Call());
  std::vector<std::string> expected;
  size_t at = 0;
  for (size_t i = 0; i < c.asked.size(); ++i) {
    const std::string answer = "reply " + std::to_string(i + 1);
    at = Answer(caller, c.asked[i], answer, at);
    expected.push_back(c.asked[i]);
    expected.push_back(answer);
  }
  EXPECT_EQ(caller.WaitForExit(), 0);
  expected.push_back(kSeparator);
  EXPECT_EQ(door.Read("answ1.txt"), JoinLines(expected));
  for (const std::string &line : c.neverShown) {
    EXPECT_EQ(caller.Output().find(line), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SurveyQuestionnaire,
    testing::Values(
        QuestionnaireCase{"BlankLineEnds",
                          {"First?", "Second?", "Third?", " Fourth, not asked", "Fifth?"},
                          {"First?", "Second?", "Third?"},
                          {"Fourth, not asked", "Fifth?"}},
        QuestionnaireCase{"EmptyLinePassedOver", {"First?", "", "Second?"},
                          {"First?", "Second?"}, {}},
        QuestionnaireCase{"ColourCodesLiteral",
                          {"Rate us @1-10@, ^bad^ or }good} and %*`now`!"},
                          {"Rate us @1-10@, ^bad^ or }good} and %*`now`!"},
                          {}}),
    [](const testing::TestParamInfo<QuestionnaireCase> &param) { return param.param.name; });

// An introduction of 45 lines: 21 lines, the Continue-or-Exit prompt, a cleared screen, 21 lines,
// the prompt, a cleared screen, 3 lines, then the survey's own Enter prompt.
TEST(SurveyCall, ALongIntroductionIsShownTwentyOneLinesAPage) {
  SurveyDoor door({"After the introduction?"});
  std::vector<std::string> intro;
  for (int i = 1; i <= 45; ++i) {
    intro.push_back("Introduction line " + std::to_string(i));
  }
  door.Write("intro.ans", JoinLines(intro));
  PtyCaller caller(door.Call());
  std::vector<size_t> prompts;
  size_t at = 0;
  for (const char *prompt : {") to Continue or (", ") to Continue or (", "> to Continue "}) {
    at = caller.After(prompt, at);
    ASSERT_NE(at, std::string::npos) << prompt;
    prompts.push_back(at);
    caller.Send("\r");
  }
  Answer(caller, "After the introduction?", "yes", at);
  EXPECT_EQ(caller.WaitForExit(), 0);

  const std::string &seen = caller.Output();
  const std::string clear = "\x1b[2J";
  for (int i = 1; i <= 45; ++i) {
    const size_t line = seen.find(intro[i - 1] + std::string("\0\r\n", 3));
    ASSERT_NE(line, std::string::npos) << intro[i - 1];
    const size_t page = i <= 21 ? 0 : i <= 42 ? 1 : 2;
    EXPECT_LT(line, prompts[page]) << intro[i - 1];
    if (page > 0) {
      EXPECT_GT(line, seen.find(clear, prompts[page - 1])) << intro[i - 1];
    }
  }
  EXPECT_EQ(door.Read("curr_ans.txt"), JoinLines({"yes"}));
}

TEST(SurveyCall, ALeftoverCurrentAnswerFileIsReplaced) {
  SurveyDoor door({"Only question?"});
  door.Write("curr_ans.txt", JoinLines({"old one", "old two", "old three"}));
  PtyCaller caller(door.Call());
  Answer(caller, "Only question?", "new answer", 0);
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_EQ(door.Read("curr_ans.txt"), JoinLines({"new answer"}));
}

TEST(SurveyCall, AnAnswerWithColourCodesIsStoredAsTyped) {
  SurveyDoor door({"Anything to add?"});
  PtyCaller caller(door.Call());
  Answer(caller, "Anything to add?", "@yes@ ^and^ }more}", 0);
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_EQ(door.Read("curr_ans.txt"), JoinLines({"@yes@ ^and^ }more}"}));
}

TEST(SurveyCall, CarrierLossDuringTheFifthAnswerKeepsFourPairs) {
  SurveyDoor door(QuestionLines(6));
  const int startMinute = MinuteOfDay();
  PtyCaller caller(door.Call());
  std::vector<std::string> expected;
  size_t at = 0;
  for (int i = 1; i <= 4; ++i) {
    const std::string answer = "answer " + std::to_string(i);
    at = Answer(caller, QuestionText(i), answer, at);
    expected.push_back(QuestionText(i));
    expected.push_back(answer);
  }
  const size_t fifth = caller.After(QuestionText(5), at);
  ASSERT_NE(fifth, std::string::npos);
  caller.Send("half an ans");
  ASSERT_TRUE(caller.WaitFor(std::string(testsupport::kAnswerColour) + "s", fifth));
  caller.HangUp();
  EXPECT_EQ(caller.WaitForExit(), 0);
  const int endMinute = MinuteOfDay();

  EXPECT_EQ(door.Read("answ1.txt"), JoinLines(expected)); // no separator, nothing of answer 5
  EXPECT_EQ(door.Read("curr_ans.txt"),
            JoinLines({"answer 1", "answer 2", "answer 3", "answer 4"}));
  ExpectDoorSysWrittenBack(door, startMinute, endMinute);
}

TEST(SurveyCall, WithoutAQuestionFileNoAnswerFileIsTouched) {
  SurveyDoor door({});
  std::filesystem::remove(door / "quest1.txt");
  PtyCaller caller(door.Call());
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(door / "answ1.txt"));
  EXPECT_FALSE(std::filesystem::exists(door / "curr_ans.txt"));
  EXPECT_NE(caller.Output().find(ShownTitle()), std::string::npos);
}

} // namespace
