// Harness pieces for the drop-file tests: a clean caller record, a fake clock at a known moment,
// a temporary directory to copy fixtures into, and text files built from lines.
#pragma once
#include "platform/clock.h"
#include "support/temp_dir.h"
#include "support/text_files.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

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
