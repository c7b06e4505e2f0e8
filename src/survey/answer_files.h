// The two answer files: answ1.txt, every question and answer of every call on every node, and
// curr_ans.txt, the answers of this call. Several nodes append to them at once.
#pragma once
#include "platform/files.h"

#include <cstdint>
#include <string>
#include <string_view>

// How long a node waits for a lock another node holds before it gives up, and how long it
// sleeps between tries. A node holds the locks only for one write to each file, some
// microseconds: a try every millisecond finds them free again at once, where one every 10 ms
// left 16 busy nodes queueing for 40 ms at a time.
constexpr int64_t kLockPatienceMicros = 5'000'000;
constexpr int64_t kLockRetryMicros = 1'000;

// Takes a whole-file lock, trying again until the patience runs out: a lock another node holds
// is that node's write of a few bytes, not a reason to end this call. Past the patience: fatal
// error 70 at `location`.
void LockWholeFile(platform::SharedFile &file, int16_t location);

// Appends bytes to a file opened for appending in one write. A failed or short write cuts the file
// back to its length before it and is a fatal error (61 when the disk is full), so the file never
// keeps a piece of the bytes.
void AppendWhole(platform::SharedFile &file, std::string_view bytes, int16_t location);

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
