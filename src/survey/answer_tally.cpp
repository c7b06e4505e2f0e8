/*
 * Counts the pairs of each question, keeping a short list of distinct answers and a few recent
 * ones instead of all of them. The questionnaire's lines are added first and numbered by position;
 * CountPair then finds a question by its hash, or adds it behind them without a number. The map
 * holds indexes into the vector, which only grows at its end, so they stay valid.
 */
#include "survey/answer_tally.h"

#include <algorithm>

namespace {

// FNV-1a over the whole text: a question is told from another by all of its bytes, while only its
// shown start is kept.
uint64_t TextHash(const std::string &text) {
  uint64_t hash = 14695981039346656037ull;
  for (char byte : text) {
    // Without the cast a signed char above 127 would be sign-extended and change the upper bits of
    // the hash too.
    hash ^= static_cast<uint8_t>(byte);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string LowerCase(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

void CountValue(QuestionTally &tally, const std::string &answer) {
  std::string shown = TrimBlanks(answer);
  if (shown.size() > kShortAnswer) {
    // This is final: CountPair stops calling here once the flag is down, so the values stay empty.
    tally.allShort = false;
    tally.values.clear();
    return;
  }
  std::string key = LowerCase(shown);
  auto it = std::find_if(tally.values.begin(), tally.values.end(),
                         [&](const TableValue &value) { return value.key == key; });
  if (it != tally.values.end()) {
    ++it->count;
  } else if (tally.values.size() <= kMaxTableValues) {
    // An eleventh value is still stored and already makes HasTable false; a twelfth drops the
    // list.
    tally.values.push_back({key, shown, 1});
  } else {
    tally.allShort = false; // more values than a table shows: free text
    tally.values.clear();
  }
}

} // namespace

std::string TrimBlanks(const std::string &text) {
  size_t first = text.find_first_not_of(" \t");
  // Nothing but blanks: substr would throw on this position.
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool QuestionTally::HasTable() const {
  // At least one value must repeat: "Yes", "yes", "No" make 2 values from 3 answers and a table,
  // three different answers do not.
  return allShort && Given() > 0 && values.size() <= kMaxTableValues && values.size() < Given();
}

void SurveyTally::AddQuestionnaireLine(const std::string &question) {
  uint64_t hash = TextHash(question);
  // A repeat takes no number: in A, B, A, C the last is number 3.
  if (byHash_.count(hash) != 0)
    return; // asked twice, counted once
  byHash_[hash] = questions_.size();
  QuestionTally tally;
  tally.shown = question.substr(0, kShownText);
  tally.number = static_cast<int64_t>(questions_.size()) + 1;
  questions_.push_back(std::move(tally));
}

int64_t SurveyTally::NumberOf(const std::string &question) const {
  auto it = byHash_.find(TextHash(question));
  return it == byHash_.end() ? 0 : questions_[it->second].number;
}

QuestionTally *SurveyTally::Find(const std::string &question) {
  uint64_t hash = TextHash(question);
  auto it = byHash_.find(hash);
  if (it != byHash_.end())
    return &questions_[it->second];
  if (oldQuestions_ >= kMaxOldQuestions)
    return nullptr;
  ++oldQuestions_;
  byHash_[hash] = questions_.size();
  QuestionTally tally;
  tally.shown = question.substr(0, kShownText);
  questions_.push_back(std::move(tally));
  // The pointer holds only until the next question is added, as the vector may move its elements.
  return &questions_.back();
}

void SurveyTally::CountPair(const std::string &question, const std::string &answer) {
  ++pairs_;
  QuestionTally *tally = Find(question);
  if (tally == nullptr) {
    ++uncountedOldPairs_;
    return;
  }
  ++tally->stored;
  if (answer == "-1") {
    ++tally->unanswered;
    return;
  }
  if (tally->allShort)
    CountValue(*tally, answer);
  // Kept even while a table is possible, since a later answer can still turn the question into
  // free text.
  tally->recent.push_back(answer.substr(0, kShownText));
  if (tally->recent.size() > kRecentAnswers)
    tally->recent.pop_front();
}
