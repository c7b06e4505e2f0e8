// The survey run in-process: a fake clock for the 360-second answer limit, the colour items of
// the configuration, and the block numbers its fatal errors carry.
#include "platform/files.h"
#include "state/state.h"
#include "support/door_fixture.h"
#include "support/drop_files.h"
#include "support/scheduled_clock.h"
#include "survey/askwell.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testsupport::DoorFixture;
using testsupport::JoinLines;

const std::string kSeparator(45, '-');

std::string DoorSysFor(int minutesLeft) {
  return testsupport::JoinLines(
      {"COM1:", "38400", "8", "1", "38400", "Y", "N", "N", "N", "Test Caller", "Town", "1", "2",
       "", "30", "12", "11-02-26", "3600", std::to_string(minutesLeft), "GR", "24", "N", "1",
       "1", "12/31/27", "7", "Z", "4", "12", "0", "10240", "03/15/80"});
}

// A DOOR.SYS call on the memory line, in the fixture's directory, with these questions.
void PrepareCall(DoorFixture &door, const std::vector<std::string> &questions,
                 const std::vector<std::string> &colourLines = {"14", "0", "10", "0"}) {
  std::vector<std::string> config = {"DOOR.SYS", "Test BBS", "Sam", "Sysop"};
  config.insert(config.end(), colourLines.begin(), colourLines.end());
  door.Write("ASK.CFG", JoinLines(config));
  door.Write("DOOR.SYS", DoorSysFor(60));
  door.Write("quest1.txt", JoinLines(questions));
  door.SetCommandTail("ASK.CFG");
}

int64_t Seconds(double s) { return static_cast<int64_t>(s * 1e6); }

// The limit counts from the start of the question, not from the last key: a caller who keeps
// typing but never presses Enter gets "-1" after 360 seconds, and the survey goes on.
TEST(SurveyRun, AnAnswerNotFinishedIn360SecondsIsStoredAsMinusOne) {
  DoorFixture door;
  PrepareCall(door, {"Slow question?", "Next question?"});
  const int64_t start = door.clock.MonotonicMicros();
  door.line.Feed("a", start + Seconds(100));
  door.line.Feed("b", start + Seconds(200));
  door.line.Feed("c", start + Seconds(300));
  door.line.Feed("fine\r", start + Seconds(400));
  EXPECT_EQ(door.Run(RunSurvey), 0);
  EXPECT_EQ(door.Read("answ1.txt"),
            JoinLines({"Slow question?", "-1", "Next question?", "fine", kSeparator}));
  EXPECT_EQ(door.Read("curr_ans.txt"), JoinLines({"-1", "fine"}));
  EXPECT_GE(door.clock.MonotonicMicros() - start, Seconds(360));
}

// The caller keeps typing, so the 300-second keyboard timeout never falls due; Enter comes a
// second before the limit.
TEST(SurveyRun, AnAnswerInTimeIsStoredAsTyped) {
  DoorFixture door;
  PrepareCall(door, {"Quick question?"});
  const int64_t start = door.clock.MonotonicMicros();
  door.line.Feed("y", start + Seconds(100));
  door.line.Feed("e", start + Seconds(200));
  door.line.Feed("s", start + Seconds(300));
  door.line.Feed("\r", start + Seconds(359));
  EXPECT_EQ(door.Run(RunSurvey), 0);
  EXPECT_EQ(door.Read("curr_ans.txt"), JoinLines({"yes"}));
}

TEST(SurveyRun, TheColourItemsColourTheQuestionAndTheEcho) {
  DoorFixture door;
  PrepareCall(door, {"Colours?"}, {"13,1", "9 , 2"});
  door.line.Feed("z\r");
  EXPECT_EQ(door.Run(RunSurvey), 0);
  const std::string sent = door.TakeSent();
  EXPECT_NE(sent.find("\x1b[1;1f\x1b[1;35;44mColours?\x1b[0m"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[2;1f\x1b[1;34;42mz\x1b[0m"), std::string::npos);
  EXPECT_EQ(questionFore, 13);
  EXPECT_EQ(answerBack, 2);
}

// The introduction waits for Enter, then the page is cleared before the title and the first
// question, so that no question runs into the picture.
TEST(SurveyRun, TheQuestionsStartOnAPageClearedAfterTheIntroduction) {
  DoorFixture door;
  PrepareCall(door, {"First?"});
  door.Write("intro.ans", JoinLines({"Welcome to the survey of this board, a long line of art"}));
  door.line.Feed("\r");
  door.line.Feed("ok\r");
  EXPECT_EQ(door.Run(RunSurvey), 0);
  const std::string sent = door.TakeSent();
  const size_t prompt = sent.find("> to Continue ");
  ASSERT_NE(prompt, std::string::npos);
  const size_t cleared = sent.find("\x1b[2J", prompt);
  ASSERT_NE(cleared, std::string::npos);
  EXPECT_LT(cleared, sent.find(titleLine, prompt));
  EXPECT_LT(cleared, sent.find("First?", prompt));
}

// The items are numbers in sequence, each ending at a blank, a comma or the end of its line.
struct ColourCase {
  const char *name;
  std::vector<std::string> lines;
  std::array<int16_t, 4> values;
};

class SurveyColours : public testing::TestWithParam<ColourCase> {};

TEST_P(SurveyColours, AreReadInSequence) {
  const ColourCase &c = GetParam();
  questionFore = -99;
  questionBack = -99;
  answerFore = kDefaultAnswerFore;
  answerBack = kDefaultAnswerBack;
  questionFore = kDefaultQuestionFore;
  questionBack = kDefaultQuestionBack;
  size_t next = 0;
  ReadSurveyColours([&](std::string &line) {
    if (next == c.lines.size()) {
      return false;
    }
    line = c.lines[next++];
    return true;
  });
  EXPECT_EQ((std::array<int16_t, 4>{questionFore, questionBack, answerFore, answerBack}),
            c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Items, SurveyColours,
    testing::Values(
        ColourCase{"OneALine", {"14", "0", "10", "0"}, {14, 0, 10, 0}},
        ColourCase{"Commas", {"12,3,11,1"}, {12, 3, 11, 1}},
        ColourCase{"BlanksAndEmptyLines", {"  9 ", "", " 2   7", "4"}, {9, 2, 7, 4}},
        ColourCase{"BlanksAroundCommas", {"9 , 2 ,7", "4"}, {9, 2, 7, 4}},
        ColourCase{"NoNumberIsZero", {"abc,7,,2"}, {0, 7, 0, 2}},
        ColourCase{"RoundedHalfToEven", {"2.5 3.5 -1 +6"}, {2, 4, -1, 6}},
        ColourCase{"HeldToSixteenBits", {"99999 -99999 1 1"}, {32767, -32768, 1, 1}},
        ColourCase{"FileEndsEarly", {"12", "3"}, {12, 3, kDefaultAnswerFore, kDefaultAnswerBack}},
        ColourCase{"NothingAtAll", {}, {14, 0, 10, 0}}),
    [](const testing::TestParamInfo<ColourCase> &param) { return param.param.name; });

// A LOCAL run has no open configuration: the first word of the command tail may still name one.
struct LocalCase {
  const char *name;
  std::string tail;
  std::vector<std::string> config; // written as ASK.CFG when not empty
  std::array<int16_t, 4> values;
};

class SurveyLocalColours : public testing::TestWithParam<LocalCase> {};

TEST_P(SurveyLocalColours, ComeFromTheNamedFileOrTheDefaults) {
  const LocalCase &c = GetParam();
  DoorFixture door;
  if (!c.config.empty()) {
    door.Write("ASK.CFG", JoinLines(c.config));
  }
  door.SetCommandTail(c.tail);
  questionFore = questionBack = answerFore = answerBack = -5;
  questionFore = kDefaultQuestionFore;
  questionBack = kDefaultQuestionBack;
  answerFore = kDefaultAnswerFore;
  answerBack = kDefaultAnswerBack;
  ASSERT_EQ(door.Run(LoadSurveySettings), std::nullopt);
  EXPECT_EQ((std::array<int16_t, 4>{questionFore, questionBack, answerFore, answerBack}),
            c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SurveyLocalColours,
    testing::Values(
        LocalCase{"DefaultsWithoutAFile", "LOCAL", {}, {14, 0, 10, 0}},
        LocalCase{"NamedFile", "ask.cfg LOCAL",
                  {"DOOR.SYS", "BBS", "Sam", "Sysop", "12", "1", "15", "4"}, {12, 1, 15, 4}},
        LocalCase{"GtuserFileHasSixLines", "ASK.CFG LOCAL",
                  {"c:\\gt\\gtuser.bbs", "BBS", "Sam", "Sysop", "2", "3", "9,0,11,0"},
                  {9, 0, 11, 0}},
        LocalCase{"NamedFileMissing", "NOSUCH.CFG LOCAL", {}, {14, 0, 10, 0}},
        LocalCase{"FileWithoutItems", "ASK.CFG LOCAL", {"DOOR.SYS", "BBS", "Sam", "Sysop"},
                  {14, 0, 10, 0}}),
    [](const testing::TestParamInfo<LocalCase> &param) { return param.param.name; });

// A fatal error in the survey's files names the block the run was in.
struct BlockCase {
  const char *name;
  std::vector<std::string> questions;
  const char *directoryNamed; // a directory where the survey wants a file, or nullptr
  bool holdAnswerLock;        // another node keeps answ1.txt locked
  int16_t number;
  int16_t location;
};

class SurveyBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(SurveyBlocks, FatalErrorsCarryTheBlockNumber) {
  const BlockCase &c = GetParam();
  DoorFixture door;
  PrepareCall(door, c.questions);
  if (c.directoryNamed != nullptr) {
    std::filesystem::create_directory(door.PathOf(c.directoryNamed));
  }
  platform::SharedFile otherNode;
  if (c.holdAnswerLock) {
    otherNode = platform::SharedFile("answ1.txt", platform::OpenMode::Append, 0);
    ASSERT_TRUE(otherNode.TryLock());
  }
  door.line.Feed("an answer\r");
  EXPECT_EQ(door.Run(RunSurvey), 0);
  EXPECT_EQ(trappedError, c.number);
  EXPECT_EQ(trappedLocation, c.location);
  EXPECT_TRUE(door.Exists("HATCHWAY.ERR"));
  EXPECT_EQ(door.Read("DOOR.SYS"), DoorSysFor(60)) << "no write-back after a fatal error";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, SurveyBlocks,
    testing::Values(
        BlockCase{"AnswerFileWillNotOpen", {"Q?"}, "answ1.txt", false, 75, 50},
        BlockCase{"LockedAnswerFileAtTheFirstPair", {"Q?"}, nullptr, true, 70, 55},
        BlockCase{"LockedAnswerFileAtTheSeparator", {" nothing to ask"}, nullptr, true, 70, 60}),
    [](const testing::TestParamInfo<BlockCase> &param) { return param.param.name; });

TEST(SurveyRun, ALockHeldLessThanFiveSecondsIsWaitedFor) {
  ScheduledClock clock; // outlives the fixture, which puts the system clock back
  DoorFixture door;
  platform::SetClock(&clock);
  PrepareCall(door, {"Q?"});
  // Another node holds answ1.txt and lets go 4 seconds into the wait, on the fake clock.
  platform::SharedFile otherNode("answ1.txt", platform::OpenMode::Append, 0);
  ASSERT_TRUE(otherNode.TryLock());
  door.line.Feed("answered\r");
  int64_t releasedAt = 0;
  clock.After(Seconds(4), [&] {
    releasedAt = clock.MonotonicMicros();
    otherNode.Close();
  });
  EXPECT_EQ(door.Run(RunSurvey), 0);
  EXPECT_EQ(trappedError, 0);
  EXPECT_NE(releasedAt, 0) << "the run went through the other node's lock";
  EXPECT_EQ(door.Read("answ1.txt"), JoinLines({"Q?", "answered", kSeparator}));
}

} // namespace
