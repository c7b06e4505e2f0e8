// A door directory for survey tests: questions, a configuration file and a DOOR.SYS per node, as
// a multi-node BBS lays them out, and the scripted caller's options to run the door there.
#pragma once
#include "support/drop_files.h"
#include "support/pty_caller.h"
#include "support/temp_dir.h"

#include <string>
#include <vector>

namespace testsupport {

// The 52 lines of the DOOR.SYS each node gets, already in the form the door writes back, so that
// the write-back can be compared line by line. Line 19, the minutes left, is `minutesLeft`.
std::vector<std::string> SurveyDoorSysLines(int node, int minutesLeft);
constexpr int kSurveyMinutesLeft = 60;
// The configuration's colour items: yellow questions, light green answers, on black.
constexpr const char *kQuestionColour = "\x1b[1;33;40m";
constexpr const char *kAnswerColour = "\x1b[1;32;40m";

class SurveyDoor {
public:
  explicit SurveyDoor(const std::vector<std::string> &questionLines);
  const std::string &Path() const { return dir_.Path(); }
  std::string operator/(const std::string &name) const { return dir_ / name; }
  std::string Read(const std::string &name) const { return ReadFileBytes(dir_ / name); }
  void Write(const std::string &name, const std::string &bytes) const;

  // Node 1's drop file and configuration sit in the door directory; every other node gets
  // node<N>/DOOR.SYS and node<N>/ASK.CFG. The options run the door for that node with /FD.
  CallerOptions Call(int node = 1);

private:
  std::string DoorSysName(int node) const;
  TempDir dir_;
};

} // namespace testsupport
