// A disk that fills while the answers and the drop file are written. The call runs in a child
// process whose file-size limit is just past what fits (SIGXFSZ ignored, so a write past it
// fails with EFBIG, as a full disk fails with ENOSPC): fatal error 61 in HATCHWAY.ERR,
// answ1.txt with whole pairs only, the BBS's drop file as it was.
#include "hostile/survey_call.h"
#include "support/drop_files.h"
#include "survey/askwell.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::DoorFixture;
using testsupport::JoinLines;

const std::vector<std::string> kQuestions = {"Q1?", "Q2?", "Q3?"};

// The call in a child with every file held to `limitBytes`; the child's exit status.
int RunWithFileLimit(DoorFixture &door, rlim_t limitBytes) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{limitBytes, limitBytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::optional<int> code = door.Run(RunSurvey);
    _exit(code.value_or(255));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool LogsDiskFull(const DoorFixture &door) {
  return door.Exists("HATCHWAY.ERR") &&
         door.Read("HATCHWAY.ERR").starts_with("Hatchway: ERROR #  61  in Line ");
}

std::vector<std::string> LeftoverFiles(const DoorFixture &door) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(door.Dir()))
    if (entry.path().filename().string().find(".hw") != std::string::npos)
      names.push_back(entry.path().filename().string());
  return names;
}

TEST(HostileFullDisk, WhileAnswersAreWrittenAnsw1KeepsWholePairs) {
  // Earlier calls filled answ1.txt up to near the limit: the first pair fits, the second does
  // not, whatever part of it would.
  const std::string earlier = JoinLines({"Old question?", std::string(400, 'o')});
  const std::string firstPair = JoinLines({kQuestions[0], "one"});
  DoorFixture door;
  hostile::PrepareSurveyCall(door, JoinLines(kQuestions));
  door.Write("answ1.txt", earlier);
  const std::string dropFile = door.Read("DOOR.SYS");
  door.line.Feed("one\rtwo\rthree\r");
  // A fatal error ends with exit code 0: the BBS goes on with the next caller.
  EXPECT_EQ(RunWithFileLimit(door, earlier.size() + firstPair.size() + 5), 0);
  EXPECT_TRUE(LogsDiskFull(door)) << (door.Exists("HATCHWAY.ERR") ? door.Read("HATCHWAY.ERR") : "");
  const hostile::AnswerLayout layout =
      hostile::ReadAnswerLayout(door.Read("answ1.txt"), earlier, kQuestions);
  EXPECT_TRUE(layout.whole) << layout.problem;
  EXPECT_EQ(layout.pairs, 1u);
  EXPECT_EQ(door.Read("curr_ans.txt"), JoinLines({"one"}));
  EXPECT_EQ(door.Read("DOOR.SYS"), dropFile) << "no write-back after a fatal error";
}

TEST(HostileFullDisk, WhileTheDropFileIsWrittenItStaysAsItWas) {
  // The answers and the error log fit; the new DOOR.SYS, longer than the limit, does not.
  DoorFixture door;
  hostile::PrepareSurveyCall(door, JoinLines(kQuestions));
  const std::string dropFile = door.Read("DOOR.SYS");
  door.line.Feed("one\rtwo\rthree\r");
  ASSERT_GT(dropFile.size(), 100u);
  EXPECT_EQ(RunWithFileLimit(door, 100), 0);
  EXPECT_TRUE(LogsDiskFull(door)) << (door.Exists("HATCHWAY.ERR") ? door.Read("HATCHWAY.ERR") : "");
  const hostile::AnswerLayout layout =
      hostile::ReadAnswerLayout(door.Read("answ1.txt"), "", kQuestions);
  EXPECT_TRUE(layout.whole) << layout.problem;
  EXPECT_EQ(layout.pairs, 3u);
  EXPECT_TRUE(layout.separator);
  EXPECT_EQ(door.Read("DOOR.SYS"), dropFile);
  EXPECT_EQ(LeftoverFiles(door), std::vector<std::string>{});
}

} // namespace
