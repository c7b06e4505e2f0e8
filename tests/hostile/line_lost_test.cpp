// The caller hangs up at each point of a call: before the first byte, inside the intro screen,
// at a question, at a prompt, during the farewell, and at evenly spread points between. Every
// time the call ends soon after, nothing more is sent, answ1.txt holds whole pairs only, and the
// drop file goes back to the BBS whole.
#include "hostile/survey_call.h"
#include "support/drop_files.h"
#include "survey/askwell.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DoorFixture;
using testsupport::JoinLines;

const std::vector<std::string> kQuestions = {"Your name?", "Your town?", "Your modem?"};
const std::string kIntro = JoinLines({"Welcome to the survey.", "It takes a minute."});
const std::string kExit = JoinLines({"That was all. Bye!"});
const std::string kTyped = "\rJo\rSpringfield\r14400\r\r";

std::string RunCall(DoorFixture &door, std::optional<size_t> dropAfter, std::optional<int> &code) {
  hostile::PrepareSurveyCall(door, JoinLines(kQuestions));
  door.Write("intro.ans", kIntro);
  door.Write("exit.ans", kExit);
  if (dropAfter)
    door.line.DropCarrierAfterSent(*dropAfter);
  door.line.Feed(kTyped);
  code = door.Run(RunSurvey);
  return door.TakeSent();
}

// The whole call as the caller sees it when nobody hangs up.
const std::string &Transcript() {
  static const std::string transcript = [] {
    DoorFixture door;
    std::optional<int> code;
    return RunCall(door, std::nullopt, code);
  }();
  return transcript;
}

size_t Where(const std::string &text) {
  const size_t at = Transcript().find(text);
  EXPECT_NE(at, std::string::npos) << text;
  return at == std::string::npos ? 0 : at;
}

// The checks for one hang-up point; "" when the call ended as it should.
std::string CheckHangUpAt(size_t point) {
  DoorFixture door;
  std::optional<int> code;
  const int64_t start = door.clock.MonotonicMicros();
  const std::string sent = RunCall(door, point, code);
  const int64_t waited = door.clock.MonotonicMicros() - start;
  const std::string at = "hang-up after " + std::to_string(point) + " bytes: ";
  if (!code)
    return at + "the call went on";
  if (sent.size() > point)
    return at + "bytes were sent after the hang-up";
  if (waited > 30'000'000)
    return at + "the call took " + std::to_string(waited / 1'000'000) + " s to end";
  if (door.Exists("HATCHWAY.ERR"))
    return at + "a fatal error: " + door.Read("HATCHWAY.ERR");
  const hostile::AnswerLayout layout =
      hostile::ReadAnswerLayout(door.Exists("answ1.txt") ? door.Read("answ1.txt") : "", "",
                                kQuestions);
  if (!layout.whole)
    return at + "answ1.txt: " + layout.problem;
  const size_t current = testsupport::SplitLines(
      door.Exists("curr_ans.txt") ? door.Read("curr_ans.txt") : "").size();
  if (current != layout.pairs)
    return at + "curr_ans.txt does not match answ1.txt";
  const size_t dropLines = testsupport::SplitLines(door.Read("DOOR.SYS")).size();
  if (dropLines != testsupport::SplitLines(hostile::CallDoorSys()).size())
    return at + "DOOR.SYS came back with " + std::to_string(dropLines) + " lines";
  return "";
}

TEST(HostileLineLost, AtEachPointOfTheCall) {
  ASSERT_NE(Transcript().find("Your modem?"), std::string::npos);
  const struct {
    const char *what;
    size_t point;
  } points[] = {
      {"before the first output", 0},
      {"inside the intro", Where("It takes") + 3},
      {"at the intro's prompt", Where("ENTER") + 2},
      {"at a question", Where("Your town?") + 4},
      {"while the answer is echoed", Where("Your modem?") - 60},
      {"at the closing screen", Where("That was all")},
      {"during the farewell", Where("Thank you") + 5},
      {"between the farewell's lines", Where("Please wait")},
      {"after the last byte", Transcript().size()},
  };
  for (const auto &p : points)
    EXPECT_EQ(CheckHangUpAt(p.point), "") << p.what;
}

TEST(HostileLineLost, AtEvenlySpreadPoints) {
  const size_t size = Transcript().size();
  for (size_t point = 1; point < size; point += size / 97 + 1)
    EXPECT_EQ(CheckHangUpAt(point), "");
}

} // namespace
