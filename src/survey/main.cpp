// askwell: the survey door. Everything the program does starts in RunSurvey.
#include "platform/process.h"

#include <cstdio>

int main(int argc, char **argv) {
  platform::SetCommandLine(argc, argv);
  std::fputs("askwell: not built yet\n", stderr);
  return 1;
}
