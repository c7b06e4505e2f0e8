// The command tail and the configuration file: the first input line is the tail, the rest the
// file's bytes. Whatever they hold, reading them must neither crash nor read out of bounds; a
// short file is a DoorError.
#include "door/command_tail.h"
#include "door/config_file.h"
#include "door/drop_kind.h"
#include "door/hatchway.h"
#include "platform/process.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string ConfigPath() {
  static const std::string path = [] {
    char dir[] = "/tmp/hatchway-fuzz-config-XXXXXX";
    if (!mkdtemp(dir))
      std::abort();
    // Tokens of line 1 expand to values long and short, with blanks and percent signs.
    setenv("PCBDRIVE", "C:", 1);
    setenv("PCBDIR", "\\PCB\\%PCBNODE%\\", 1);
    setenv("PCBNODE", "12", 1);
    setenv("IRQ", " 7.5", 1);
    unsetenv("WCNODEID");
    return std::string(dir) + "/ASK.CFG";
  }();
  return path;
}

void ReadConfiguration(const std::string &bytes) {
  {
    std::ofstream out(ConfigPath(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  try {
    OpenConfigFile(ConfigPath());
    ReadFrameworkLines();
    if (const DropKindRow *row = FindDropKind(dropFilePath); row && row->name == "GTUSER.BBS")
      ReadGtuserLines();
    std::string line;
    while (ReadConfigLine(line)) {
    }
  } catch (const DoorError &) {
  }
  CloseConfigFile();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  size_t end = input.find('\n');
  std::string tail = input.substr(0, end);
  CommandTailItems items = ParseCommandTail(tail);
  if (items.configPath.size() > tail.size())
    std::abort();
  platform::SetCommandTail(tail);
  (void)IsLocalRun();
  ReadConfiguration(end == std::string::npos ? std::string() : input.substr(end + 1));
  ResetAllState();
  return 0;
}
