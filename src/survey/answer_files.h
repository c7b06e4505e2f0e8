// The two answer files: answ1.txt, every question and answer of every call on every node, and
// curr_ans.txt, the answers of this call. Several nodes append to them at once.
#pragma once
#include "platform/files.h"

#include <cstdint>
#include <string>
#include <string_view>

// Deletes the curr_ans.txt an earlier call left; when another node deleted it first, that is no
// error.
void RemoveLeftoverAnswers(int16_t location);

class AnswerFiles {
public:
  // answ1.txt opened for appending (created when missing), curr_ans.txt created empty.
  void Open(int16_t location);
  // The question and the answer to answ1.txt as one pair, the answer to curr_ans.txt, under the
  // locks of both files, taken in that order.
  void AppendAnswer(const std::string &question, const std::string &answer, int16_t location);
  // The line of 45 "-" that closes a completed questionnaire in answ1.txt.
  void AppendSeparator(int16_t location);
  void Close();

private:
  platform::SharedFile answers_; // answ1.txt
  platform::SharedFile current_; // curr_ans.txt
};
