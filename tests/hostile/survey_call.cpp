/*
 * Lays out the files of one survey call in a door fixture, then judges what the call appended to
 * its answer file. PrepareSurveyCall has to come before the call. ReadAnswerLayout compares the
 * texts from before and after it, and stops at the first fault with whole still false and the
 * fault in problem.
 */
#include "survey_call.h"

#include "support/drop_files.h"

namespace hostile {

std::string CallDoorSys() {
  return testsupport::JoinLines(
      {"COM1:", "38400", "8", "1", "38400", "Y", "N", "N", "N", "Test Caller", "Town", "1", "2",
       "", "30", "12", "11-02-26", "3600", "60", "GR", "24", "N", "1", "1", "12/31/27", "7",
       "Z", "4", "12", "0", "10240", "03/15/80"});
}

void PrepareSurveyCall(testsupport::DoorFixture &door, const std::string &questionFile) {
  door.Write("ASK.CFG",
             testsupport::JoinLines({"DOOR.SYS", "Test BBS", "Sam", "Sysop", "14", "0", "10", "0"}));
  door.Write("DOOR.SYS", CallDoorSys());
  door.Write("quest1.txt", questionFile);
  door.SetCommandTail("ASK.CFG");
}

AnswerLayout ReadAnswerLayout(const std::string &answ1, const std::string &before,
                              const std::vector<std::string> &questions) {
  AnswerLayout layout;
  // A file now shorter than before fails here too, so the substr below cannot start past the end.
  if (answ1.compare(0, before.size(), before) != 0) {
    layout.problem = "what the file held before the call changed";
    return layout;
  }
  const std::string added = answ1.substr(before.size());
  if (!added.empty() && !added.ends_with("\r\n")) {
    layout.problem = "the last line is torn";
    return layout;
  }
  const std::vector<std::string> lines = testsupport::SplitLines(added);
  size_t at = 0;
  while (at + 1 < lines.size() && layout.pairs < questions.size() &&
         lines[at] == questions[layout.pairs]) {
    layout.answers.push_back(lines[at + 1]);
    ++layout.pairs;
    at += 2;
  }
  if (at < lines.size() && lines[at] == std::string(45, '-')) {
    layout.separator = true;
    ++at;
  }
  if (at != lines.size()) {
    layout.problem = "line " + std::to_string(at + 1) + " of the call is not a whole pair";
    return layout;
  }
  layout.whole = true;
  return layout;
}

} // namespace hostile
