/*
 * Starts each drop-file test from reset state and a fixed clock, then builds its input files in a
 * temporary directory. The UseDropFile family also points the global dropFilePath at the new file,
 * which UsePcboardFiles leaves alone.
 */
#include "support/drop_files.h"

#include "dropfile/drop_info.h"
#include "platform/process.h"
#include "state/state.h"

#include <cstdlib>

namespace testsupport {

DropFileTest::DropFileTest() : clock({1998, 12, 21, 9, 5, 0}) {
  ResetAllState();
  platform::ResetProcessState();
  platform::SetClock(&clock);
  unsetenv("PCBDAT");
}

DropFileTest::~DropFileTest() {
  platform::SetClock(nullptr);
  ResetAllState();
}

std::string DropFileTest::UseDropFile(const std::string &name, const std::string &bytes) {
  WriteFileBytes(dir / name, bytes);
  dropFilePath = dir / name;
  return dropFilePath;
}

std::string DropFileTest::UseFixture(const std::string &relative, const std::string &name) {
  return UseDropFile(name, FixtureBytes(relative));
}

std::string DropFileTest::UseFixtureWith(
    const std::string &relative, const std::string &name,
    const std::vector<std::pair<size_t, std::string>> &changes, const std::string &end) {
  std::vector<std::string> lines = SplitLines(FixtureBytes(relative));
  for (const auto &[number, text] : changes) {
    if (lines.size() < number)
      lines.resize(number);
    lines[number - 1] = text;
  }
  return UseDropFile(name, JoinLines(lines, end));
}

void DropFileTest::UsePcboardFiles(const std::vector<std::pair<size_t, std::string>> &datChanges) {
  std::vector<std::string> dat = SplitLines(FixtureBytes("dropfile/pcboard/PCBOARD.DAT"));
  dat[28] = dir / "USERS";
  dat[29] = dir / "CALLER";
  for (const auto &[number, text] : datChanges)
    dat[number - 1] = text;
  WriteFileBytes(dir / "PCBOARD.DAT", JoinLines(dat));
  WriteFileBytes(dir / "USERS", FixtureBytes("dropfile/pcboard/USERS"));
}

} // namespace testsupport
