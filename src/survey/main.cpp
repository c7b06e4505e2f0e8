// askwell: the survey door. A call starts in RunSurvey, inside the one fatal-error trap; the
// door's own option --report gives the sysop the results.
#include "door/door_program.h"
#include "survey/answer_report.h"
#include "survey/askwell.h"

int main(int argc, char **argv) {
  return RunDoorProgram(argc, argv, RunSurvey,
                        {{"--report", "[--csv] [DIR]",
                          "the survey's results from DIR's answ1.txt (--csv: one row a pair)",
                          RunReportCommand}});
}
