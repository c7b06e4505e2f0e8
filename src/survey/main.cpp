// askwell: the survey door. Everything the program does starts in RunSurvey, inside the one
// fatal-error trap.
#include "door/error_trap.h"
#include "platform/process.h"
#include "survey/askwell.h"

int main(int argc, char **argv) {
  platform::SetCommandLine(argc, argv);
  return RunDoorProgram(RunSurvey);
}
