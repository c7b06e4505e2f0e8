// answ1.txt read as the door wrote it, in bounded memory: its lines one at a time up to a length
// noted under the door's lock, and the question-answer pairs and separators they make.
#pragma once
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A line longer than this is kept cut to it (and reported): the door's own lines are a question
// from quest1.txt and an answer of at most 80 characters.
constexpr size_t kMaxKeptLine = 65536;

// The line of "-" the door writes after a completed questionnaire is this long.
constexpr size_t kSeparatorLength = 45;

enum class LineEnding { CrLf, LoneLf, None };

struct AnswerLine {
  std::string text; // without its line end, at most kMaxKeptLine bytes
  LineEnding ending = LineEnding::CrLf;
  bool cut = false; // the line was longer than kMaxKeptLine
  uint64_t number = 0; // 1-based
};

// Reads `file` from its start up to `length` bytes in blocks, handing over each line.
void ForEachAnswerLine(platform::SharedFile &file, int64_t length,
                       const std::function<void(const AnswerLine &)> &visit);

// What the lines make: a pair, a questionnaire's separator, or damage read around.
struct AnswerEvents {
  std::function<void(const std::string &question, const std::string &answer)> pair;
  std::function<void()> separator;
  std::function<void(uint64_t line, const std::string &what)> damage;
};

// The door writes a question line, its answer line, and after a completed questionnaire a line
// of 45 "-"; pairs are whole (one write under the lock). Positional reading: a line where a
// question is due is the separator or a question, the line after a question is its answer.
class AnswerPairReader {
public:
  explicit AnswerPairReader(AnswerEvents events) : events_(std::move(events)) {}
  void Take(const AnswerLine &line);
  void Finish(); // the end of what was read: a question left without its answer
private:
  AnswerEvents events_;
  bool haveQuestion_ = false;
  std::string question_;
  uint64_t questionLine_ = 0;
};

bool IsSeparatorLine(const std::string &line);
