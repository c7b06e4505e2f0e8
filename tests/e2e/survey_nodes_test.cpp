// Many nodes in one door directory at once: every node's pairs reach answ1.txt whole and in
// order, none is torn or split by another node's lines, and no call dies on a lock.
#include "support/pty_caller.h"
#include "support/survey_door.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <thread>

namespace {

using testsupport::PtyCaller;
using testsupport::SurveyDoor;

constexpr int kNodes = 16;
constexpr int kQuestions = 20;
const std::string kSeparator(45, '-');

std::string QuestionText(int n) { return "Question " + std::to_string(n) + " of the survey?"; }
std::string AnswerText(int node, int n) {
  return "node " + std::to_string(node) + " says " + std::to_string(n);
}

// One caller: answers every question as soon as it is shown, with no pause, so that the nodes'
// writes meet.
void AnswerAll(PtyCaller &caller, int node, int &exitCode) {
  size_t at = 0;
  for (int n = 1; n <= kQuestions; ++n) {
    at = caller.After(QuestionText(n), at);
    if (at == std::string::npos) {
      exitCode = -2;
      return;
    }
    caller.Send(AnswerText(node, n) + "\r");
  }
  exitCode = caller.WaitForExit();
}

TEST(SurveyNodes, SixteenCallsAtOnceKeepEveryPairWhole) {
  std::vector<std::string> questions;
  for (int n = 1; n <= kQuestions; ++n) {
    questions.push_back(QuestionText(n));
  }
  SurveyDoor door(questions);
  std::vector<std::unique_ptr<PtyCaller>> callers;
  for (int node = 1; node <= kNodes; ++node) {
    callers.push_back(std::make_unique<PtyCaller>(door.Call(node)));
  }
  std::vector<int> exitCodes(kNodes, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kNodes; ++i) {
    threads.emplace_back(AnswerAll, std::ref(*callers[i]), i + 1, std::ref(exitCodes[i]));
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  for (int i = 0; i < kNodes; ++i) {
    EXPECT_EQ(exitCodes[i], 0) << "node " << i + 1;
  }
  EXPECT_FALSE(std::filesystem::exists(door / "HATCHWAY.ERR")) << door.Read("HATCHWAY.ERR");

  // Walk the file: a separator, or a question line directly followed by its own answer; each
  // node's answers come in the order it gave them.
  const std::vector<std::string> lines = testsupport::SplitLines(door.Read("answ1.txt"));
  std::map<int, int> nextQuestion;
  int separators = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == kSeparator) {
      ++separators;
      continue;
    }
    ASSERT_LT(i + 1, lines.size()) << "a question without its answer at the end";
    int n = 0, node = 0, said = 0;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "Question %d of the survey?", &n), 1)
        << "line " << i + 1 << ": " << lines[i];
    ASSERT_EQ(std::sscanf(lines[i + 1].c_str(), "node %d says %d", &node, &said), 2)
        << "line " << i + 2 << ": " << lines[i + 1];
    EXPECT_EQ(said, n) << "line " << i + 2;
    EXPECT_EQ(lines[i + 1], AnswerText(node, n));
    EXPECT_EQ(++nextQuestion[node], n) << "node " << node << " out of order";
    ++i;
  }
  EXPECT_EQ(separators, kNodes);
  for (int node = 1; node <= kNodes; ++node) {
    EXPECT_EQ(nextQuestion[node], kQuestions) << "node " << node;
  }
}

} // namespace
