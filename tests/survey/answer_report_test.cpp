// --report: the counts of a made answ1.txt, damaged files read around, and the CSV read back by
// Python's csv module.
#include "support/temp_dir.h"
#include "support/text_files.h"
#include "survey/answer_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

using testsupport::JoinLines;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// In an answer file this line closes one caller's questionnaire. It is not half of a pair, so the
// two in the first test give 2 completed questionnaires and leave the pair count alone.
const std::string kSeparator(45, '-');

// The report and the notes are captured apart, so a test can tell which stream a message went to.
struct Report {
  std::string out, notes;
  int status;
};

Report ReportOf(const TempDir &dir, ReportForm form = ReportForm::Table) {
  std::ostringstream out, notes;
  int status = WriteAnswerReport(dir.Path(), form, out, notes);
  return {out.str(), notes.str(), status};
}

// The body of the table report: everything after its heading of counts.
std::string AfterHeading(const std::string &report) {
  size_t at = report.find("grouped by caller.\n");
  // 19 is the length of the text searched for, line end included. Without that heading the whole
  // report comes back, so a failed comparison prints all of it.
  return at == std::string::npos ? report : report.substr(at + 19);
}

TEST(AnswerReport, CountsEachQuestionInTheOrderOfTheQuestionFile) {
  TempDir dir;
  // The empty line is skipped without using up a number, and the line that starts with a blank
  // ends the list, so "Not a question" must not appear in the report.
  WriteFileBytes(dir / "quest1.txt",
                 JoinLines({"Your favourite colour?", "", "Any comments?", "Your age?",
                            " ignored from here", "Not a question"}));
  // The pairs come in another order than the questions, which shows that the report follows
  // quest1.txt. There are 11 pairs, one of them for a question that quest1.txt does not have.
  WriteFileBytes(dir / "answ1.txt",
                 JoinLines({"Any comments?", "Great board", "Your favourite colour?", "Red",
                            "Your favourite colour?", " red ", "Old question?", "yes", kSeparator,
                            "Your favourite colour?", "BLUE", "Any comments?", "-1",
                            "Your favourite colour?", "-1", "Any comments?", "Too slow",
                            "Your favourite colour?", "red", "Any comments?", "More doors",
                            "Any comments?", "Nice", kSeparator}));
  Report report = ReportOf(dir);
  EXPECT_EQ(report.status, 0);
  EXPECT_NE(report.out.find("  questionnaires completed   2\n"
                            "  question-answer pairs      11\n"),
            std::string::npos)
      << report.out;
  // The colour's "Red", " red " and "red" fall together under the first spelling. Bars scale to
  // the largest count: 3 gets 40 marks and 1 gets 13. The comments all differ, so they are free
  // text, newest first and three at most, which leaves out "Great board". An answer of "-1" counts
  // as stored and as unanswered but is not listed as a value.
  EXPECT_EQ(AfterHeading(report.out),
            "\n1. Your favourite colour?\n"
            "    5 answers stored, 1 unanswered (-1)\n"
            "      Red   3  ########################################\n"
            "      BLUE  1  #############\n"
            "\n2. Any comments?\n"
            "    5 answers stored, 1 unanswered (-1)\n"
            "    free text; the most recent:\n"
            "      \"Nice\"\n"
            "      \"More doors\"\n"
            "      \"Too slow\"\n"
            "\n3. Your age?\n"
            "    0 answers stored, 0 unanswered (-1)\n"
            "\nQuestions in answ1.txt that quest1.txt no longer has:\n"
            "\n  - Old question?\n"
            "    1 answer stored, 0 unanswered (-1)\n"
            "    free text; the most recent:\n"
            "      \"yes\"\n");
}

// The table rule: short answers (at most 20 characters without the blanks around them), at
// most 10 distinct values regardless of case, fewer values than answers.
TEST(AnswerReport, ATableOnlyForShortRepeatingAnswers) {
  struct Case {
    const char *name;
    std::vector<std::string> answers;
    bool table;
  };
  // Each case sits at an edge of the rule. "repeats" has 2 values in 3 answers, because "YES "
  // matches "yes" once case and outer blanks are ignored. "ten values" has 10 in 11 answers and
  // passes, while "eleven values" has 11 in 12 and fails on the number of values alone.
  const std::vector<Case> cases = {
      {"repeats", {"yes", "no", "YES "}, true},
      {"every answer different", {"yes", "no", "maybe"}, false},
      {"one answer 21 characters long", {"yes", "yes", std::string(21, 'x')}, false},
      {"20 characters is short", {std::string(20, 'x'), std::string(20, 'x')}, true},
      {"ten values", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "1"}, true},
      {"eleven values", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "1"}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir / "quest1.txt", JoinLines({"Q?"}));
    std::vector<std::string> lines;
    // Every answer becomes its own pair under the same question, so the answers are counted
    // together.
    for (const std::string &answer : c.answers)
      lines.insert(lines.end(), {"Q?", answer});
    WriteFileBytes(dir / "answ1.txt", JoinLines(lines));
    Report report = ReportOf(dir);
    // The two forms exclude each other, so the absence of "free text" stands for a table.
    EXPECT_EQ(report.out.find("free text") == std::string::npos, c.table) << report.out;
  }
}

TEST(AnswerReport, DamageIsReportedAndReadAround) {
  struct Case {
    const char *name;
    std::string bytes;
    std::string damage; // "" : none
    const char *pairs;  // the count line expected
  };
  const std::string pair = JoinLines({"Q?", "yes"});
  // A torn or incomplete last pair is left out of the count, hence 1. A lone LF still ends its
  // line, an empty line is skipped without shifting question against answer, and an overlong
  // answer still counts as stored, hence 2 in those cases.
  const std::vector<Case> cases = {
      {"torn answer at the end", pair + "Q?\r\nye", "line 4: the last line has no line end",
       "pairs      1\n"},
      {"torn question at the end", pair + "Q", "line 3: the last line has no line end",
       "pairs      1\n"},
      {"answer line missing at the end", pair + "Q?\r\n",
       "line 3: a question without its answer line", "pairs      1\n"},
      {"lone LF", "Q?\nyes\r\n" + pair, "line 1: ends in a lone LF", "pairs      2\n"},
      {"empty line where a question is due", pair + "\r\n" + pair,
       "line 3: an empty line where a question was due", "pairs      2\n"},
      {"a line too long to keep", pair + "Q?\r\n" + std::string(70000, 'a') + "\r\n",
       "line 4: longer than 65536 bytes", "pairs      2\n"},
      {"whole", pair + pair, "", "pairs      2\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir / "quest1.txt", JoinLines({"Q?"}));
    WriteFileBytes(dir / "answ1.txt", c.bytes);
    Report report = ReportOf(dir);
    // Damage is something to report, not a failure of the run.
    EXPECT_EQ(report.status, 0);
    EXPECT_NE(report.out.find(c.pairs), std::string::npos) << report.out;
    // The expected text joins the heading to the first entry, so the named damage must be the
    // first one listed.
    if (c.damage.empty())
      EXPECT_EQ(report.out.find("Damage"), std::string::npos) << report.out;
    else
      EXPECT_NE(report.out.find("\nDamage in answ1.txt (read around it; the file is not "
                                "changed):\n  " + c.damage),
                std::string::npos)
          << report.out;
  }
}

TEST(AnswerReport, AMissingOrEmptyFileIsSaidSo) {
  TempDir dir;
  // The directory holds no files at all here, not even quest1.txt, and that still counts as
  // success.
  Report missing = ReportOf(dir);
  EXPECT_EQ(missing.status, 0);
  EXPECT_NE(missing.out.find("answ1.txt: none yet"), std::string::npos) << missing.out;
  WriteFileBytes(dir / "answ1.txt", "");
  Report empty = ReportOf(dir, ReportForm::Csv);
  // The heading row is written even with no pairs, and the remark goes to the notes, so the CSV
  // output holds nothing but CSV.
  EXPECT_EQ(empty.out, "number,question,answer\r\n");
  EXPECT_NE(empty.notes.find("answ1.txt is empty"), std::string::npos) << empty.notes;
}

// A hundred thousand pairs, some with 10,000-character answers full of CP437 and colour codes,
// stream through: the counts come out and only the most recent answers are kept, cut for showing.
TEST(AnswerReport, AHundredThousandLongPairsStreamThrough) {
  TempDir dir;
  WriteFileBytes(dir / "quest1.txt", JoinLines({"Q?"}));
  {
    std::FILE *file = std::fopen((dir / "answ1.txt").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string longAnswer(10000, '\xb0');
    // Every thousandth answer is long, 100 in all. The number at the end makes each answer
    // different, so the question is free text and a report listing every value would be huge.
    for (int i = 0; i < 100000; ++i)
      std::fprintf(file, "Q?\r\n%s\x1b[31m%d\r\n", i % 1000 == 0 ? longAnswer.c_str() : "", i);
    // Closing flushes what stdio still buffers; the report must not read the file before that.
    std::fclose(file);
  }
  Report report = ReportOf(dir);
  EXPECT_NE(report.out.find("pairs      100000\n"), std::string::npos);
  EXPECT_NE(report.out.find("100000 answers stored"), std::string::npos);
  EXPECT_EQ(report.out.find('\x1b'), std::string::npos); // no byte of an answer acts on a terminal
  // One long answer shown whole would already break this bound.
  EXPECT_LT(report.out.size(), 10000u);
}

// Returns what the command writes to standard output. Its exit status is dropped and a pipe that
// will not open gives an empty string, so a failure shows up as a mismatch in the caller's
// comparison.
std::string ReadCommand(const std::string &command) {
  std::string out;
  std::FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return out;
  char buffer[4096];
  size_t n;
  // Appending by count keeps NUL bytes and copes with a short last block.
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The CSV of the real program, parsed by Python's csv module and written back one field a line:
// quotes, commas, blanks and CP437 bytes come through as UTF-8, one row per stored pair.
TEST(AnswerReport, CsvRoundTripsThroughACsvParser) {
  TempDir dir;
  WriteFileBytes(dir / "quest1.txt", JoinLines({"Say \"hi\", please", "Caf\x82?"}));
  // "Gone?" is not among the questions, so its row has an empty number, and its "-1" is passed on
  // as stored. The separator yields no row.
  WriteFileBytes(dir / "answ1.txt",
                 JoinLines({"Say \"hi\", please", " \"hi\", I said ", "Caf\x82?",
                            "\xb0\xb1\xdb\x1b", "Gone?", "-1", kSeparator}));
  // Each row is printed with its field count in front, so a comma that split a field would show as
  // 4 instead of 3. The newline='' leaves line ends to the csv module.
  const std::string script =
      "import csv,sys\n"
      "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
      "sys.stdout.write(''.join('%d|%s\\n' % (len(r), '|'.join(r)) for r in rows))\n";
  WriteFileBytes(dir / "read.py", script);
  // The && runs the parser only when the program exits with 0; otherwise nothing is printed and
  // the comparison fails.
  const std::string command = std::string(HATCHWAY_BINARY) + " --report --csv " + dir.Path() +
                              " > " + dir.Path() + "/out.csv && python3 " + dir.Path() +
                              "/read.py " + dir.Path() + "/out.csv";
  // Byte 82 comes back as é, and the escape byte 1B as the arrow that CP437 draws for it.
  EXPECT_EQ(ReadCommand(command), "3|number|question|answer\n"
                                  "3|1|Say \"hi\", please| \"hi\", I said \n"
                                  "3|2|Café?|░▒█←\n"
                                  "3||Gone?|-1\n");
}

} // namespace
