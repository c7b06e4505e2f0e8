// raw-file-door: a door that shows one file and ends, for the file-display figure of make bench.
// Started as a BBS starts a door (configuration path, /FD); the file is "big.bin" in the door
// directory unless a third argument names another, and "paged" as a fourth argument shows it with
// the paged display instead of the raw one.
#include <hatchway/hatchway.h>

#include <string>

namespace {

std::string fileName = "big.bin";
bool paged = false;

void ShowOneFile() {
  doorName = "RawFile";
  doorVersion = " v1.0";
  programName = "RAWFILE";
  doorAuthor = "the Hatchway benchmarks";
  DoorStart();
  CloseConfigFile();
  std::string name = fileName;
  if (paged)
    DoorShowFile(name, {});
  else
    DoorShowRawFile(name, {.noAbort = true}); // no end prompt: every byte goes out
  DoorExit("Q");
}

} // namespace

int main(int argc, char **argv) {
  if (argc > 3)
    fileName = argv[3];
  paged = argc > 4 && std::string(argv[4]) == "paged";
  // The framework's command tail is what a BBS passed: the configuration path and /FD.
  return RunDoorProgram(argc > 3 ? 3 : argc, argv, ShowOneFile);
}
