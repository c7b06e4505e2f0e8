// A whole survey call in-process, on the memory line and the fake clock, for the hostile cases:
// the call's files laid out in the fixture's directory, and a check of answ1.txt.
#pragma once
#include "support/door_fixture.h"

#include <string>
#include <vector>

namespace hostile {

// The DOOR.SYS of the call: a caller on COM1 with 60 minutes left.
std::string CallDoorSys();
// ASK.CFG naming DOOR.SYS, the colour items, DOOR.SYS and quest1.txt with exactly these bytes.
void PrepareSurveyCall(testsupport::DoorFixture &door, const std::string &questionFile);

// How answ1.txt reads after `before` (what it held before the call): whole pairs of a question
// of `questions`, in order, and its answer, each line ended by CR LF, then at most the separator.
struct AnswerLayout {
  bool whole = false; // nothing torn, nothing out of order
  size_t pairs = 0;
  bool separator = false;
  std::vector<std::string> answers;
  std::string problem;
};
AnswerLayout ReadAnswerLayout(const std::string &answ1, const std::string &before,
                              const std::vector<std::string> &questions);

} // namespace hostile
