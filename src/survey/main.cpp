// askwell: the survey door. Everything the program does starts in RunSurvey, inside the one
// fatal-error trap.
#include "door/door_program.h"
#include "survey/askwell.h"

int main(int argc, char **argv) { return RunDoorProgram(argc, argv, RunSurvey); }
