// The door's entry: the command line recorded, the framework's options and the door's served
// before the body, a usage error for an unknown one, and the exit code of every way a body ends.
#include "display/display.h"
#include "door/door_program.h"
#include "platform/process.h"
#include "support/door_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testsupport::DoorFixture;

// A command line as the process receives it, argv[0] first.
struct CommandLine {
  // The words are moved into words_ first and argv_ is filled from that stored copy, so the
  // pointers refer to buffers this object owns and stay valid as long as it lives. A copy of the
  // object would still point into the strings of its source, so keep one instance for each run.
  explicit CommandLine(std::vector<std::string> words) : words_(std::move(words)) {
    for (std::string &word : words_)
      argv_.push_back(word.data());
    // C promises that argv[argc] is null, so the terminator is added here; argc() counts words_
    // and therefore leaves it out.
    argv_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words_.size()); }
  char **argv() { return argv_.data(); }

private:
  std::vector<std::string> words_;
  std::vector<char *> argv_;
};

struct Outcome {
  int code;
  bool bodyRan;
  std::string out, err;
};

// Runs the entry once and gathers what it returned, whether the body was reached, and both output
// streams. The lambda handed to the entry captures nothing, so the flag and the body reach it
// through the two statics, which have to be set again before every run or a result of the last one
// would show through.
Outcome RunProgram(std::vector<std::string> words, std::vector<DoorOption> doorOptions = {},
            void (*body)() = [] {}) {
  static bool ran;
  static void (*current)();
  ran = false;
  current = body;
  CommandLine line(std::move(words));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int code = RunDoorProgram(
      line.argc(), line.argv(),
      [] {
        ran = true;
        current();
      },
      std::move(doorOptions));
  // Both captures have to be ended before the next run, since GoogleTest allows one capture of a
  // stream at a time.
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  return {code, ran, out, err};
}

// The words after a door option, and its exit code, reach the process.
std::vector<std::string> reportArgs;
// Exit code 4 differs from the 0 of a plain end, the 1 of a failed option and the 2 of a usage
// error, so a test that sees it knows the option's own result came through.
const DoorOption kReport{"--report", "[--csv] [DIR]", "the answers so far, as a table",
                         [](const std::vector<std::string> &args) {
                           reportArgs = args;
                           return 4;
                         }};

TEST(DoorProgram, RecordsTheCommandTailAndRunsTheBody) {
  const std::vector<std::vector<std::string>> lines = {
      {"askwell", "/bbs/node1/ASK.CFG", "/FD"},
      {"askwell", "LOCAL"},
      {"askwell", "-x", "--report"}, // only a first word that begins with "--" is an option
      {"askwell"},
  };
  for (const auto &words : lines) {
    SCOPED_TRACE(words.size() > 1 ? words[1] : "(none)");
    DoorFixture door;
    // The expected tail is the words after argv[0] joined by single blanks: "/bbs/node1/ASK.CFG
    // /FD" for the first line, and empty when the program name stands alone.
    std::string tail;
    for (size_t i = 1; i < words.size(); ++i)
      tail += (i > 1 ? " " : "") + words[i];
    Outcome outcome = RunProgram(words, {kReport});
    EXPECT_TRUE(outcome.bodyRan);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(platform::CommandTail(), tail);
    // The body here prints nothing, so anything captured would have come from the entry itself.
    EXPECT_EQ(outcome.out + outcome.err, "");
  }
}

void EndsWithFive() { platform::EndProcess(5); }
// Sets a code and then fails with error 53. The expected 62 shows that a stored exit code outlives
// the fatal error.
void StoresAndFails() {
  SetExitCode(62);
  ThrowDoorError(53, 1);
}
void StoresAndReturns() { SetExitCode(1); }

TEST(DoorProgram, GivesTheExitCodeOfTheBody) {
  struct Case {
    const char *name;
    void (*body)();
    int code;
  };
  const Case cases[] = {
      {"returns", [] {}, 0},
      {"ends with its own code", EndsWithFive, 5},
      {"a fatal error after SetExitCode", StoresAndFails, 62},
      {"returns after SetExitCode", StoresAndReturns, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture door;
    // A waiting key lets the fatal-error case finish without its pause; the other bodies do not
    // need it.
    door.keys.Push("k");
    EXPECT_EQ(RunProgram({"door", "LOCAL"}, {}, c.body).code, c.code);
  }
}

TEST(DoorProgram, HelpListsTheFrameworksOptionsAndTheDoors) {
  DoorFixture door;
  // The program is started by its full path, yet the usage line has to name it by the last
  // component, "askwell".
  Outcome outcome = RunProgram({"/bbs/doors/askwell", "--help"}, {kReport});
  EXPECT_EQ(outcome.code, 0);
  EXPECT_FALSE(outcome.bodyRan);
  EXPECT_EQ(outcome.err, "");
  EXPECT_NE(outcome.out.find("usage: askwell CONFIG [/FD] [LOCAL]\n"), std::string::npos);
  // The descriptions line up behind the longest option: "--report [--csv] [DIR]" is 22 characters
  // and two blanks follow, so "--help", with 6, gets 18 blanks to reach the same column.
  EXPECT_NE(outcome.out.find("\n  --help                  list the options and end\n"),
            std::string::npos);
  EXPECT_NE(outcome.out.find("\n  --report [--csv] [DIR]  the answers so far, as a table\n"),
            std::string::npos);
  EXPECT_LT(outcome.out.find("--help "), outcome.out.find("--report"));
}

TEST(DoorProgram, ServesTheDoorsOptionWithTheWordsAfterIt) {
  DoorFixture door;
  // The list is global and keeps the words of an earlier run, so it is emptied first; otherwise
  // old contents could satisfy the check below.
  reportArgs.clear();
  Outcome outcome = RunProgram({"askwell", "--report", "--csv", "/bbs/doors/askwell"}, {kReport});
  EXPECT_EQ(outcome.code, 4);
  EXPECT_FALSE(outcome.bodyRan);
  // The option's own word is left out, and a word that looks like a program path is passed on like
  // the others.
  EXPECT_EQ(reportArgs, (std::vector<std::string>{"--csv", "/bbs/doors/askwell"}));
}

// Before the entry, "askwell --report" opened "--REPORT" as its configuration file.
TEST(DoorProgram, AnUnknownOptionIsAUsageError) {
  // No door options are registered here, so "--report" is as unknown as a bare "--". "--HELP"
  // shows that option names are matched with their case.
  for (const char *word : {"--report", "--", "--HELP"}) {
    SCOPED_TRACE(word);
    DoorFixture door;
    Outcome outcome = RunProgram({"./askwell", word, "ASK.CFG"});
    EXPECT_EQ(outcome.code, 2);
    EXPECT_FALSE(outcome.bodyRan);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, std::string("askwell: unknown option ") + word +
                               " (askwell --help lists the options)\n");
    EXPECT_FALSE(door.Exists("HATCHWAY.ERR"));
  }
}

// An option runs outside any call: its failure is a line on standard error, not the fatal-error
// screen and log.
TEST(DoorProgram, AnOptionsFailureIsReportedOnStandardError) {
  struct Case {
    const char *name;
    std::function<int(const std::vector<std::string> &)> run;
    int code;
    const char *err;
  };
  // The lambdas state their int result because a body that only throws would otherwise be deduced
  // as void, which does not fit the std::function. The last case is an ordinary end and not a
  // failure, so its code 3 passes through and standard error stays empty.
  const Case cases[] = {
      {"a door error", [](const auto &) -> int { ThrowDoorError(53, 3, "open ASK.CFG"); }, 1,
       "askwell --list: error 53: open ASK.CFG\n"},
      {"a library failure", [](const auto &) -> int { throw std::runtime_error("no room"); }, 1,
       "askwell --list: no room\n"},
      {"an end of the process", [](const auto &) -> int { platform::EndProcess(3); }, 3, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture door;
    Outcome outcome = RunProgram({"askwell", "--list"}, {{"--list", "", "a list", c.run}});
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_FALSE(door.Exists("HATCHWAY.ERR"));
  }
}

} // namespace
