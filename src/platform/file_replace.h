// The steps by which ReplaceFileContents (files.h) puts a new text in place of a file, the name
// its new files carry, and a seam for tests to stop or fail a replacement at each step.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

enum class ReplaceStep : uint8_t {
  Sweep,         // files of the pattern left by dead writers are removed
  CreateUnnamed, // the new file, unnamed, in the file's directory (O_TMPFILE)
  CreateNamed,   // where the file system refuses unnamed files: a file of the pattern
  Lock,          // the open-file lock held on the new file while it exists
  Write,         // the whole new text
  Sync,
  Link,          // the complete unnamed file gets its name of the pattern
  Rename,        // over the old file
  OpenInPlace,   // the fallback where the directory refuses by permission
  WriteInPlace,  // one write of the whole new text at offset 0
  CutInPlace,    // the cut to the new length
  SyncInPlace,
  Done,
};

// For tests: runs before each step. A nonzero result makes that step fail with it as errno
// (Sweep and Done cannot fail). nullptr: none.
using ReplaceStepHook = int (*)(ReplaceStep step);
void SetReplaceStepHook(ReplaceStepHook hook);

// A new file beside `base` is named `base` + ".hw" + 6 letters or digits; true when the bare
// file name `name` is one of them.
bool IsReplacementName(std::string_view name, std::string_view base);

} // namespace platform
