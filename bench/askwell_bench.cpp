// make bench: runs the real door on a raw pseudo-terminal with /FD and a DOOR.SYS, as a Linux BBS
// does, beside a trivial blocking C door (the floor) started the same way, and prints a table:
// each figure of both from the same run, the ratio and the goal. It never passes or fails.
#include "figures.h"
#include "table.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

using namespace bench;

namespace {

// The figures in the order they run; a name after --only= runs that group alone.
struct Group {
  const char *name;
  void (*run)();
};
constexpr Group kGroups[] = {
    {"startup", StartupFigures}, {"keys", KeyFigures},     {"screen", RawScreenFigures},
    {"paged", PagedFigures},     {"raw", RawBlockFigures}, {"model", ScreenModelFigures},
    {"memory", MemoryFigures},   {"nodes", NodeFigures},   {"delay", DelayFigures},
    {"idle", IdleFigures}};

std::string Beside(const std::string &dir, const char *name) {
  return std::filesystem::absolute(dir + "/" + name).string();
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s askwell-binary [--quick] [--only=GROUP]\ngroups:", argv[0]);
    for (const Group &g : kGroups)
      std::fprintf(stderr, " %s", g.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  programs.door = std::filesystem::absolute(argv[1]).string();
  const std::string dir = std::filesystem::path(argv[0]).parent_path().string();
  programs.floor = Beside(dir, "floor-door");
  programs.rawDoor = Beside(dir, "raw-file-door");
  programs.delayCpu = Beside(dir, "delay-cpu");
  programs.screenModel = Beside(dir, "screen-model");
  std::string only;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0)
      programs.quick = true;
    else if (std::strncmp(argv[i], "--only=", 7) == 0)
      only = argv[i] + 7;
  }
  std::printf("askwell benchmarks on %u cores%s; floor: %s\n",
              std::thread::hardware_concurrency(), programs.quick ? " (quick run)" : "",
              programs.floor.c_str());
  PrintHeader();
  for (const Group &group : kGroups)
    if (only.empty() || only == group.name)
      group.run();
  return 0;
}
