// The layer check: a small tree of sources per case, the check run on it, its verdict and what it
// names.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <sys/wait.h>

namespace {

using testsupport::TempDir;
using Tree = std::map<std::string, std::string>; // path -> contents

// Sources whose includes all point down or sideways.
const Tree kSoundTree = {
    {"src/platform/files.h", "#pragma once\n#include <string>\n"},
    {"src/state/state.h", "#pragma once\n#include \"hatchway/shared_fields.h\"\n"
                          "#include \"platform/files.h\"\n"},
    {"src/display/display.cpp", "#include \"display/display.h\"\n#include \"state/state.h\"\n"
                                "#include <sys/ioctl.h>\n"},
    {"src/display/display.h", "#pragma once\n#include \"hatchway/display.h\"\n"},
    {"src/door/startup.cpp", "#include \"display/display.h\"\n#include \"door/startup.h\"\n"},
    {"src/survey/main.cpp", "#include \"door/startup.h\"\n"},
    {"include/hatchway/shared_fields.h", "// Hatchway layer: state\n#pragma once\n#include <string>\n"},
    {"include/hatchway/display.h", "// Hatchway layer: display\n#pragma once\n"
                                   "#include \"hatchway/shared_fields.h\"\n#include <cstdint>\n"},
    {"include/hatchway/hatchway.h", "// Hatchway layer: door\n#pragma once\n"
                                    "#include \"hatchway/display.h\"\n"},
    {"doors/wall/wall.cpp", "#include <hatchway/hatchway.h>\n"},
};

// The exit code, or -1 when the command did not exit normally, and both of its output streams in
// one text.
struct Verdict {
  int status;
  std::string said;
};

// Lays the changes over a copy of the sound tree, writes the result to a temporary directory and
// runs the script on it. A path the tree already has is replaced whole and a new one is added, so
// each case differs from a passing tree only by its change.
Verdict Check(const Tree &changes) {
  TempDir dir;
  Tree tree = kSoundTree;
  for (const auto &[path, text] : changes)
    tree[path] = text;
  for (const auto &[path, text] : tree) {
    // The parent folders have to exist before the file is written; folders made for an earlier
    // file are accepted as they are.
    std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
    testsupport::WriteFileBytes(dir / path, text);
  }
  // The redirection folds error output into the pipe, so complaints are captured whichever stream
  // they use.
  std::string command = std::string(HATCHWAY_SCRIPTS) + "/check-layers " + dir.Path() + " 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  std::string said;
  char buffer[256];
  // A line longer than 255 characters arrives in pieces, which the appending joins again.
  while (fgets(buffer, sizeof buffer, pipe) != nullptr)
    said += buffer;
  int status = pclose(pipe);
  // pclose gives a wait status, not the exit code: on Linux an exit with 1 arrives as 256 and has
  // to be unpacked.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

// A change to the sound tree that the check must fail on, and a piece of what it says.
struct FailCase {
  const char *name;
  Tree change;
  const char *said;
};

// The status must be exactly 1, so a script the shell cannot find, which gives 127, does not pass
// for a detected fault. The trace names the case when an expectation fails.
void ExpectEachFails(std::span<const FailCase> cases) {
  for (const FailCase &c : cases) {
    SCOPED_TRACE(c.name);
    Verdict verdict = Check(c.change);
    EXPECT_EQ(verdict.status, 1);
    EXPECT_NE(verdict.said.find(c.said), std::string::npos) << verdict.said;
  }
}

// This is the control for the failing cases: the unchanged tree passes without a word, so their
// complaints come from the change.
TEST(LayerCheck, PassesATreeWhoseIncludesPointDown) {
  Verdict verdict = Check({});
  EXPECT_EQ(verdict.status, 0);
  EXPECT_EQ(verdict.said, "");
}

TEST(LayerCheck, FailsOnAnIncludeThatPointsUp) {
  const FailCase cases[] = {
      {"display reaching into the door",
       {{"src/display/display.cpp", "#include \"state/state.h\"\n#include \"door/startup.h\"\n"}},
       "src/display/display.cpp:2 includes door/startup.h: display may not include door"},
      {"the platform reaching the survey",
       {{"src/platform/files.h", "#pragma once\n  #  include <survey/askwell.h>\n"}},
       "src/platform/files.h:2 includes survey/askwell.h: platform may not include survey"},
      {"state through a public header of the display layer",
       {{"src/state/state.h", "#pragma once\n#include \"hatchway/display.h\"\n"}},
       "src/state/state.h:2 includes hatchway/display.h: state may not include display"},
      {"a public header of a lower layer including a higher one",
       {{"include/hatchway/shared_fields.h",
         "// Hatchway layer: state\n#pragma once\n#include \"hatchway/hatchway.h\"\n"}},
       "include/hatchway/shared_fields.h:3 includes hatchway/hatchway.h: state may not include "
       "door"},
  };
  ExpectEachFails(cases);
}

// A door gets nothing through the public header but the framework's own declarations.
TEST(LayerCheck, FailsOnAPublicHeaderThatLeaksOrNamesNoLayer) {
  // The sound tree's public headers include <string> and <cstdint>, so system headers as such are
  // not refused. The internal header would be fine by direction, as display may include state, and
  // fails only because a public header names it. The last two complaints carry no line number
  // because they concern a whole file and a folder; x.cpp includes nothing, so its place alone is
  // at fault.
  const FailCase cases[] = {
      {"a curses header",
       {{"include/hatchway/display.h", "// Hatchway layer: display\n#include <curses.h>\n"}},
       "include/hatchway/display.h:2 includes <curses.h>: a public header includes only"},
      {"a POSIX header",
       {{"include/hatchway/display.h", "// Hatchway layer: display\n#include <sys/types.h>\n"}},
       "include/hatchway/display.h:2 includes <sys/types.h>"},
      {"an internal header",
       {{"include/hatchway/display.h", "// Hatchway layer: display\n#include \"state/state.h\"\n"}},
       "include/hatchway/display.h:2 includes \"state/state.h\""},
      {"no layer named",
       {{"include/hatchway/display.h", "#pragma once\n"}},
       "include/hatchway/display.h names no layer"},
      {"a folder of src/ that is no layer", {{"src/extras/x.cpp", "\n"}},
       "src/extras is no layer of the order"},
  };
  ExpectEachFails(cases);
}

} // namespace
