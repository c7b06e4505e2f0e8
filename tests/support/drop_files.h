// Harness pieces for the drop-file tests: a clean caller record, a fake clock at a known moment,
// a temporary directory to copy fixtures into, and text files built from lines.
#pragma once
#include "platform/clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

// The bytes of tests/fixtures/<relative>.
std::string FixtureBytes(const std::string &relative);
// Lines joined, each ended by CR LF (or by `end`).
std::string JoinLines(const std::vector<std::string> &lines, const std::string &end = "\r\n");
// A file's lines split at CR LF or LF; a last line without its end still counts.
std::vector<std::string> SplitLines(const std::string &bytes);

class DropFileTest : public ::testing::Test {
protected:
  // 21 December 1998, 09:05:00 unless a test moves it.
  DropFileTest();
  ~DropFileTest() override;
  // Puts `bytes` into the temporary directory as `name` and points dropFilePath at it.
  std::string UseDropFile(const std::string &name, const std::string &bytes);
  // Copies tests/fixtures/<relative> into the temporary directory as `name` (dropFilePath too).
  std::string UseFixture(const std::string &relative, const std::string &name);
  std::string Written(const std::string &name) const { return ReadFileBytes(dir / name); }

  platform::FakeClock clock;
  TempDir dir;
};

} // namespace testsupport
