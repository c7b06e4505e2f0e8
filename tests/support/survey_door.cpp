/*
 * Lays out a survey door directory in a temporary folder and returns the options that run the door
 * in it. The constructor writes the questions once for all nodes; Call then adds one node's
 * DOOR.SYS and ASK.CFG, so several nodes can share the directory.
 */
#include "support/survey_door.h"

#include <filesystem>

namespace testsupport {

std::vector<std::string> SurveyDoorSysLines(int node, int minutesLeft) {
  const std::string n = std::to_string(node);
  // Node 2 becomes "Test Caller2" and "Tester2", so what two nodes write can be told apart.
  return {"COM1:", "38400", "8", n, "38400", "Y", "N", "N", "N", "Test Caller" + n,
          "Springfield, IL", "217-555-0142", "217-555-0142", "", "30", "12", "11-02-26", "3600",
          std::to_string(minutesLeft), "GR", "24", "N", "1", "1", "12/31/27", n, "Z", "4", "12",
          "0", "10240", "03/15/80", "C:\\BBS\\NODE" + n + "\\", "C:\\BBS\\DATA\\",
          "Sam Sysop", "Tester" + n, "none", "Y", "N", "Y", "7", "0", "11/02/26", "20:15",
          "19:40", "100", "0", "212", "1890", "Regular caller", "3", "25"};
}

SurveyDoor::SurveyDoor(const std::vector<std::string> &questionLines) {
  Write("quest1.txt", JoinLines(questionLines));
}

void SurveyDoor::Write(const std::string &name, const std::string &bytes) const {
  WriteFileBytes(dir_ / name, bytes);
}

std::string SurveyDoor::DoorSysName(int node) const {
  return node == 1 ? "DOOR.SYS" : "node" + std::to_string(node) + "/DOOR.SYS";
}

CallerOptions SurveyDoor::Call(int node) {
  const std::string folder = node == 1 ? "" : "node" + std::to_string(node) + "/";
  // For node 1 the folder is empty and this names the existing door directory, which
  // create_directories accepts.
  std::filesystem::create_directories(dir_ / folder);
  Write(DoorSysName(node), JoinLines(SurveyDoorSysLines(node, kSurveyMinutesLeft)));
  Write(folder + "ASK.CFG",
        JoinLines({DoorSysName(node), "Test BBS", "Sam", "Sysop", "14", "0", "10,0"}));
  CallerOptions options;
  options.workDir = Path();
  // Paths stay relative to workDir: node 2 starts with node2/ASK.CFG, which names node2/DOOR.SYS.
  options.arguments = {folder + "ASK.CFG", "/FD"};
  return options;
}

} // namespace testsupport
