// Question files no sysop meant to write: a hundred thousand questions, lines of 10,000
// characters, no line end at all, NUL and 0xFF bytes. Every question is asked and stored exactly
// as read, page after page, and the call ends normally.
#include "hostile/survey_call.h"
#include "support/drop_files.h"
#include "survey/askwell.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using testsupport::DoorFixture;
using testsupport::JoinLines;

std::vector<std::string> Numbered(size_t count) {
  std::vector<std::string> questions;
  questions.reserve(count);
  for (size_t i = 1; i <= count; ++i)
    questions.push_back("Question " + std::to_string(i) + "?");
  return questions;
}

TEST(HostileQuestionFile, AHundredThousandQuestionsAreAllAskedAndStored) {
  const std::vector<std::string> questions = Numbered(100'000);
  DoorFixture door;
  hostile::PrepareSurveyCall(door, JoinLines(questions));
  std::string typing;
  for (size_t i = 0; i < questions.size(); ++i)
    typing += std::to_string(i % 10) + "\r";
  door.line.Feed(typing);
  EXPECT_EQ(door.Run(RunSurvey), 0);
  const hostile::AnswerLayout layout =
      hostile::ReadAnswerLayout(door.Read("answ1.txt"), "", questions);
  EXPECT_TRUE(layout.whole) << layout.problem;
  EXPECT_EQ(layout.pairs, questions.size());
  EXPECT_TRUE(layout.separator);
  ASSERT_EQ(layout.answers.size(), questions.size());
  EXPECT_EQ(layout.answers.back(), "9");
  EXPECT_EQ(door.Read("curr_ans.txt").size(), questions.size() * 3);
}

struct OddFile {
  const char *name;
  std::string bytes;                  // quest1.txt as the sysop left it
  std::vector<std::string> questions; // what the survey must ask and store
};

// Named in test output by its name, not dumped as bytes.
void PrintTo(const OddFile &c, std::ostream *out) { *out << c.name; }

class HostileQuestionLines : public testing::TestWithParam<OddFile> {};

TEST_P(HostileQuestionLines, AreAskedAndStoredExactlyAsRead) {
  const OddFile &file = GetParam();
  DoorFixture door;
  hostile::PrepareSurveyCall(door, file.bytes);
  for (size_t i = 0; i < file.questions.size(); ++i)
    door.line.Feed("ok\r");
  EXPECT_EQ(door.Run(RunSurvey), 0);
  const hostile::AnswerLayout layout =
      hostile::ReadAnswerLayout(door.Read("answ1.txt"), "", file.questions);
  EXPECT_TRUE(layout.whole) << layout.problem;
  EXPECT_EQ(layout.pairs, file.questions.size());
  EXPECT_TRUE(layout.separator);
  EXPECT_FALSE(door.Exists("HATCHWAY.ERR"));
  // Whatever the question, the answer is typed on the row below it, in the answer colours.
  if (!file.questions.empty()) {
    EXPECT_NE(door.line.Sent().find("\x1b[1;32;40mo"), std::string::npos);
  }
}

const std::string kLong(10'000, 'L');
const std::string kLongWords = [] {
  std::string words;
  while (words.size() < 10'000)
    words += "word ";
  return words;
}();

INSTANTIATE_TEST_SUITE_P(
    Files, HostileQuestionLines,
    testing::Values(
        OddFile{"TenThousandCharacters", JoinLines({kLong, "Next?"}), {kLong, "Next?"}},
        OddFile{"TenThousandCharactersOfWords", JoinLines({kLongWords}), {kLongWords}},
        OddFile{"NoLineEndAtAll", "Only question?", {"Only question?"}},
        OddFile{"LoneLineFeeds", "First?\nSecond?\n", {"First?", "Second?"}},
        OddFile{"NulAndFfBytes", JoinLines({std::string("a\0b\xff", 4), "\xff\xfe?"}),
                {std::string("a\0b\xff", 4), "\xff\xfe?"}},
        OddFile{"EscapeSequencesShownAsTheyAre", JoinLines({"\x1b[2J\x1b[99;99HWhere?"}),
                {"\x1b[2J\x1b[99;99HWhere?"}},
        OddFile{"EndsAtCtrlZ", JoinLines({"Asked?"}) + "\x1aNot asked?\r\n", {"Asked?"}},
        OddFile{"EmptyFile", "", {}},
        OddFile{"OnlyLineEnds", "\r\n\r\n\r\n", {}}),
    [](const testing::TestParamInfo<OddFile> &param) { return std::string(param.param.name); });

} // namespace
