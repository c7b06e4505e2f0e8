/*
 * Turns the bytes of an answer file into lines, and the lines into pairs, separators and damage
 * notes. ForEachAnswerLine feeds blocks to a collector, which carries a half-read line from one
 * block to the next and hands each finished line to the visitor. AnswerPairReader takes those
 * lines in file order and holds at most one open question between calls. Finish has to follow the
 * last Take, or a question still waiting for its answer goes unreported.
 */
#include "survey/answer_lines.h"

#include <algorithm>

namespace {

constexpr size_t kBlock = 65536;

// Collects the bytes of one line across blocks.
class LineCollector {
public:
  explicit LineCollector(const std::function<void(const AnswerLine &)> &visit) : visit_(visit) {}
  void Feed(std::string_view bytes) {
    for (char byte : bytes) {
      if (byte == '\n') {
        bool cr = pendingCr_;
        pendingCr_ = false;
        Emit(cr ? LineEnding::CrLf : LineEnding::LoneLf);
        continue;
      }
      // The held CR may come from the previous block. The bytes "a", CR, CR, LF give the text "a"
      // plus one CR, ending in CrLf: only the CR next to the LF belongs to the line end.
      if (pendingCr_)
        Keep('\r'); // a CR not followed by LF is part of the line
      pendingCr_ = byte == '\r';
      if (!pendingCr_)
        Keep(byte);
    }
  }
  void End() {
    if (pendingCr_)
      Keep('\r');
    // Input that stops right after an LF has nothing started, so no empty extra line is handed
    // over.
    if (started_)
      Emit(LineEnding::None);
  }

private:
  void Keep(char byte) {
    started_ = true;
    if (line_.text.size() < kMaxKeptLine)
      line_.text += byte;
    else
      line_.cut = true;
  }
  void Emit(LineEnding ending) {
    line_.ending = ending;
    line_.number = ++count_;
    visit_(line_);
    line_ = AnswerLine{};
    started_ = false;
  }
  const std::function<void(const AnswerLine &)> &visit_;
  AnswerLine line_;
  bool pendingCr_ = false;
  bool started_ = false;
  uint64_t count_ = 0;
};

} // namespace

void ForEachAnswerLine(platform::SharedFile &file, int64_t length,
                       const std::function<void(const AnswerLine &)> &visit) {
  LineCollector lines(visit);
  file.Seek(0);
  for (int64_t left = length; left > 0;) {
    std::string block = file.Read(static_cast<size_t>(std::min<int64_t>(left, kBlock)));
    if (block.empty())
      break; // the file was cut shorter meanwhile
    left -= static_cast<int64_t>(block.size());
    lines.Feed(block);
  }
  lines.End();
}

bool IsSeparatorLine(const std::string &line) {
  return line.size() == kSeparatorLength && line.find_first_not_of('-') == std::string::npos;
}

void AnswerPairReader::Take(const AnswerLine &line) {
  if (line.cut)
    events_.damage(line.number, "longer than " + std::to_string(kMaxKeptLine) +
                                    " bytes: only its start is read");
  if (line.ending == LineEnding::LoneLf)
    events_.damage(line.number, "ends in a lone LF instead of CR LF: read as a line");
  if (line.ending == LineEnding::None) {
    events_.damage(line.number, haveQuestion_
                                    ? "the last line has no line end (a torn write): the pair "
                                      "of line " + std::to_string(questionLine_) + " is left out"
                                    : "the last line has no line end (a torn write): left out");
    // The open question goes with the torn line, so Finish does not report it a second time.
    haveQuestion_ = false;
    return;
  }
  // Tested before the separator and the empty line: after a question, 45 "-" or nothing at all is
  // still that question's answer.
  if (haveQuestion_) {
    haveQuestion_ = false;
    events_.pair(question_, line.text);
    return;
  }
  if (IsSeparatorLine(line.text)) {
    events_.separator();
    return;
  }
  if (line.text.empty()) {
    events_.damage(line.number, "an empty line where a question was due: passed over");
    return;
  }
  question_ = line.text;
  questionLine_ = line.number;
  haveQuestion_ = true;
}

void AnswerPairReader::Finish() {
  if (haveQuestion_)
    events_.damage(questionLine_, "a question without its answer line at the end: left out");
  haveQuestion_ = false;
}
