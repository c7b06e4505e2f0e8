// --report: answ1.txt's pairs streamed once through a tally (or straight out as CSV rows).
#include "survey/answer_report.h"

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/stdio_stream.h"
#include "survey/answer_lines.h"
#include "survey/answer_tally.h"
#include "survey/askwell.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

constexpr int16_t kReportLocation = 0;
constexpr size_t kShownDamage = 20;
constexpr size_t kBarWidth = 40;

// Keeps the text of the first kShownDamage entries and only counts the rest, so a badly damaged
// file cannot fill the memory. With 25 entries, 20 are listed and the last line says "and 5 more".
class DamageLog {
public:
  void Add(uint64_t line, const std::string &what) {
    if (shown_.size() < kShownDamage)
      shown_.push_back("line " + std::to_string(line) + ": " + what);
    ++total_;
  }
  void Write(std::ostream &out) const {
    if (total_ == 0)
      return;
    out << "\nDamage in answ1.txt (read around it; the file is not changed):\n";
    for (const std::string &entry : shown_)
      out << "  " << entry << "\n";
    if (total_ > shown_.size())
      out << "  ... and " << total_ - shown_.size() << " more\n";
  }

private:
  std::vector<std::string> shown_;
  uint64_t total_ = 0;
};

// For the current directory the bare name is returned, so the report shows "answ1.txt" and not
// "./answ1.txt".
std::string InDir(const std::string &dir, const std::string &name) {
  return dir.empty() || dir == "." ? name : dir + "/" + name;
}

std::string Shown(const std::string &cp437) { return platform::Cp437ToUtf8(cp437); }

// Takes the lines through the same KindOfQuestionLine as the survey run, so that a question's
// number is its place among the questions asked. When the file cannot be opened the tally stays
// empty, and every question found in answ1.txt then counts as one that quest1.txt no longer has.
void ReadQuestionnaire(const std::string &path, SurveyTally &tally) {
  platform::SharedFile file;
  if (!file.TryOpen(path, platform::OpenMode::Read))
    return;
  std::string line;
  while (file.ReadLine(line)) {
    QuestionLine kind = KindOfQuestionLine(line);
    // Lines after the end mark are never asked, so they get no number either.
    if (kind == QuestionLine::End)
      break;
    if (kind == QuestionLine::Question)
      tally.AddQuestionnaireLine(line);
  }
}

// A field of RFC 4180: quoted, its quotes doubled, when it holds a quote, a comma or a line end.
std::string CsvField(const std::string &cp437) {
  std::string text = Shown(cp437);
  if (text.find_first_of("\",\r\n") == std::string::npos)
    return text;
  // The text a"b becomes "a""b" here: one quote around each end, and the inner one doubled.
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"')
      quoted += '"';
  }
  return quoted + "\"";
}

void WriteCsvRow(std::ostream &out, int64_t number, const std::string &question,
                 const std::string &answer) {
  // Number 0 means that quest1.txt does not have the question; its first field is left empty.
  out << (number > 0 ? std::to_string(number) : "") << "," << CsvField(question) << ","
      << CsvField(answer) << "\r\n";
}

// Columns of UTF-8 text: one per character.
size_t Columns(const std::string &utf8) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, which leaves one count
  // for the lead byte of each character.
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  }));
}

std::string Padded(const std::string &text, size_t width, bool right) {
  // The comparison comes first because the widths are unsigned: a text wider than the column would
  // otherwise wrap round to a huge padding.
  std::string pad(width > Columns(text) ? width - Columns(text) : 0, ' ');
  return right ? pad + text : text + pad;
}

// The distinct answers, most given first, each with its count and a bar scaled to the most.
void WriteValueTable(std::ostream &out, const QuestionTally &question) {
  // Sorted in a copy, as the tally is const. The stable sort leaves answers with equal counts in
  // the order they were first given.
  std::vector<TableValue> values = question.values;
  std::stable_sort(values.begin(), values.end(),
                   [](const TableValue &a, const TableValue &b) { return a.count > b.count; });
  auto label = [](const TableValue &value) {
    return value.shown.empty() ? std::string("(empty)") : Shown(value.shown);
  };
  size_t width = 0;
  for (const TableValue &value : values)
    width = std::max(width, Columns(label(value)));
  // Needs at least one value. WriteQuestion calls this only when HasTable holds, which requires a
  // given answer, so the list is not empty and the division below is never by zero.
  const uint64_t most = values.front().count;
  const size_t countWidth = std::to_string(most).size();
  for (const TableValue &value : values) {
    // With 8 as the highest count, 3 answers give 3 * 40 / 8 = 15 marks. One answer against 100
    // would round down to 0, so the bar is raised to one mark.
    size_t bar = std::max<size_t>(1, static_cast<size_t>(value.count * kBarWidth / most));
    out << "      " << Padded(label(value), width, false) << "  "
        << Padded(std::to_string(value.count), countWidth, true) << "  "
        << std::string(bar, '#') << "\n";
  }
}

void WriteQuestion(std::ostream &out, const QuestionTally &question) {
  out << "\n" << (question.number > 0 ? std::to_string(question.number) + "." : "  -") << " "
      << Shown(question.shown) << "\n";
  out << "    " << question.stored << (question.stored == 1 ? " answer" : " answers")
      << " stored, " << question.unanswered << " unanswered (-1)\n";
  // Either no pair was stored or every answer was "-1": there is nothing to list.
  if (question.Given() == 0)
    return;
  if (question.HasTable()) {
    WriteValueTable(out, question);
    return;
  }
  out << "    free text; the most recent:\n";
  // The newest answer is at the back of the deque, so walking backwards shows it first.
  for (auto it = question.recent.rbegin(); it != question.recent.rend(); ++it)
    out << "      \"" << Shown(*it) << "\"\n";
}

void WriteTable(std::ostream &out, const std::string &path, int64_t length,
                const SurveyTally &tally, const DamageLog &damage) {
  out << "Survey results from " << path << " (" << length << " bytes)\n"
      << "  questionnaires completed   " << tally.Completed() << "\n"
      << "  question-answer pairs      " << tally.Pairs() << "\n"
      << "  Pairs of different nodes interleave in answ1.txt: the answers are counted per "
         "question,\n  never grouped by caller.\n";
  bool oldHeading = false;
  for (const QuestionTally &question : tally.Questions()) {
    // The questions of quest1.txt were added before any pair was counted, so those with number 0
    // all follow them and one heading is enough.
    if (question.number == 0 && !oldHeading) {
      out << "\nQuestions in answ1.txt that quest1.txt no longer has:\n";
      oldHeading = true;
    }
    WriteQuestion(out, question);
  }
  if (tally.UncountedOldPairs() > 0)
    out << "\n  ... and " << tally.UncountedOldPairs() << " pairs of further questions that "
        << "quest1.txt does not have\n";
  damage.Write(out);
}

// The length of answ1.txt as it stands between two of the door's writes.
int64_t LockedLength(platform::SharedFile &file) {
  // The size is taken before the lock goes out of scope. The door appends a pair in one write
  // under the same lock, so the length noted here does not fall inside a pair still being written.
  const WholeFileLock lock(file, kReportLocation);
  return file.Size();
}

} // namespace

int WriteAnswerReport(const std::string &dir, ReportForm form, std::ostream &out,
                      std::ostream &notes) {
  const std::string path = InDir(dir, "answ1.txt");
  // Written before the file is opened, so that a missing or empty answ1.txt still gives CSV with
  // its heading row.
  if (form == ReportForm::Csv)
    out << "number,question,answer\r\n";
  platform::SharedFile file;
  // Any failure to open ends here with status 0. With CSV the message goes to the notes, which
  // keeps the output to rows only.
  if (!file.TryOpen(path, platform::OpenMode::Read)) {
    (form == ReportForm::Csv ? notes : out)
        << path << ": none yet (" << std::strerror(errno) << "): no answers are stored\n";
    return 0;
  }
  const int64_t length = LockedLength(file);
  if (length == 0) {
    (form == ReportForm::Csv ? notes : out) << path << " is empty: no answers are stored\n";
    return 0;
  }
  SurveyTally tally;
  // Has to come before the first pair: both the CSV numbers and the order of the table depend on
  // the questions being known.
  ReadQuestionnaire(InDir(dir, "quest1.txt"), tally);
  DamageLog damage;
  AnswerPairReader pairs({
      .pair =
          [&](const std::string &question, const std::string &answer) {
            // CSV rows go out as the pairs are read and are not counted; the tally then serves
            // only to look up the question's number.
            if (form == ReportForm::Csv)
              WriteCsvRow(out, tally.NumberOf(question), question, answer);
            else
              tally.CountPair(question, answer);
          },
      .separator = [&] { tally.CountSeparator(); },
      .damage = [&](uint64_t line, const std::string &what) { damage.Add(line, what); },
  });
  ForEachAnswerLine(file, length, [&](const AnswerLine &line) { pairs.Take(line); });
  pairs.Finish();
  if (form == ReportForm::Csv)
    damage.Write(notes);
  else
    WriteTable(out, path, length, tally, damage);
  return 0;
}

// The words may come in either order, "--csv DIR" or "DIR --csv". Another word starting with "--",
// or a second directory, is a usage error.
int RunReportCommand(const std::vector<std::string> &args) {
  platform::StdioStream out(stdout), errors(stderr);
  errors.tie(&out); // output written before an error goes first, as with the standard streams
  ReportForm form = ReportForm::Table;
  std::optional<std::string> dir;
  for (const std::string &word : args) {
    if (word == "--csv") {
      form = ReportForm::Csv;
    } else if (word.starts_with("--") || dir) {
      errors << "usage: --report [--csv] [DIR]  (DIR: the door directory, by default this "
                   "one)\n";
      return 2;
    } else {
      dir = word;
    }
  }
  // Without this test a mistyped directory would be reported as one without answers yet, with
  // status 0.
  if (dir && !platform::PathExists(*dir)) {
    errors << "--report: " << *dir << ": no such directory\n";
    return 1;
  }
  int status = WriteAnswerReport(dir.value_or("."), form, out, errors);
  out.flush();
  return status;
}
