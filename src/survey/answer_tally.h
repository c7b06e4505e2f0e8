// The survey's results per question, counted as the pairs of answ1.txt stream past, in memory
// bounded by the number of questions (never by the number of answers).
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

// The texts of the report are shown cut to this many bytes.
constexpr size_t kShownText = 200;
// A question's answers form a table when every answer is at most this long (without the blanks
// around it), there are at most this many distinct values, and fewer values than answers.
constexpr size_t kShortAnswer = 20;
constexpr size_t kMaxTableValues = 10;
// Free-text questions show this many of their most recent answers.
constexpr size_t kRecentAnswers = 3;
// Questions found in answ1.txt that quest1.txt no longer has, each counted; past this many the
// rest are counted together.
constexpr size_t kMaxOldQuestions = 1000;

struct TableValue {
  std::string key;   // lower case, without the blanks around it
  std::string shown; // as first given, without the blanks around it
  uint64_t count = 0;
};

struct QuestionTally {
  std::string shown;        // the question, cut to kShownText
  int64_t number = 0;       // its place in quest1.txt, 0 when quest1.txt no longer has it
  uint64_t stored = 0;      // pairs stored
  uint64_t unanswered = 0;  // answers "-1": the time limit passed while the caller typed
  bool allShort = true;     // every given answer is short enough for a table
  std::vector<TableValue> values; // kept while allShort, up to kMaxTableValues + 1
  std::deque<std::string> recent; // the last kRecentAnswers given answers, cut to kShownText

  uint64_t Given() const { return stored - unanswered; }
  bool HasTable() const;
};

class SurveyTally {
public:
  // Questions of quest1.txt, in its order, before any pair is counted.
  void AddQuestionnaireLine(const std::string &question);
  void CountPair(const std::string &question, const std::string &answer);
  void CountSeparator() { ++completed_; }

  uint64_t Completed() const { return completed_; }
  uint64_t Pairs() const { return pairs_; }
  const std::vector<QuestionTally> &Questions() const { return questions_; }
  uint64_t UncountedOldPairs() const { return uncountedOldPairs_; }
  // The place of a question in quest1.txt, 0 when it is not there.
  int64_t NumberOf(const std::string &question) const;

private:
  QuestionTally *Find(const std::string &question);
  std::vector<QuestionTally> questions_;
  std::unordered_map<uint64_t, size_t> byHash_; // the question's whole text, hashed
  size_t oldQuestions_ = 0;
  uint64_t uncountedOldPairs_ = 0;
  uint64_t completed_ = 0;
  uint64_t pairs_ = 0;
};

// Without the blanks (and tabs) around it.
std::string TrimBlanks(const std::string &text);
