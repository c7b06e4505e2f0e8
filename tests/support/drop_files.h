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

// Bytes put into a copy at an offset; a 2-byte little-endian integer.
std::string Patched(std::string bytes, size_t offset, const std::string &data);
std::string Le16(int value);

class DropFileTest : public ::testing::Test {
protected:
  // 21 December 1998, 09:05:00 unless a test moves it.
  DropFileTest();
  ~DropFileTest() override;
  // Puts `bytes` into the temporary directory as `name` and points dropFilePath at it.
  std::string UseDropFile(const std::string &name, const std::string &bytes);
  // Copies tests/fixtures/<relative> into the temporary directory as `name` (dropFilePath too).
  std::string UseFixture(const std::string &relative, const std::string &name);
  // The fixture with some lines replaced (and lines ended by `end`) as the drop file `name`.
  std::string UseFixtureWith(const std::string &relative, const std::string &name,
                             const std::vector<std::pair<size_t, std::string>> &changes,
                             const std::string &end = "\r\n");
  std::vector<std::string> WrittenLines(const std::string &name) const {
    return SplitLines(Written(name));
  }
  std::string Written(const std::string &name) const { return ReadFileBytes(dir / name); }
  // The PCBoard side of a call in the temporary directory: PCBOARD.DAT (lines 29 and 30 naming
  // USERS and CALLER there, then `datChanges`), the user file USERS with the caller in record 2.
  void UsePcboardFiles(const std::vector<std::pair<size_t, std::string>> &datChanges = {});

  platform::FakeClock clock;
  TempDir dir;
};

} // namespace testsupport
