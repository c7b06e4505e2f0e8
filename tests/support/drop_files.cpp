#include "support/drop_files.h"

#include "dropfile/drop_info.h"
#include "platform/process.h"
#include "state/state.h"

#include <cstdlib>

namespace testsupport {

std::string FixtureBytes(const std::string &relative) {
  return ReadFileBytes(std::string(HATCHWAY_FIXTURES) + "/" + relative);
}

std::string JoinLines(const std::vector<std::string> &lines, const std::string &end) {
  std::string out;
  for (const std::string &line : lines)
    out += line + end;
  return out;
}

std::vector<std::string> SplitLines(const std::string &bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    size_t stop = lf == std::string::npos ? bytes.size() : lf;
    std::string line = bytes.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
    start = stop + 1;
  }
  return lines;
}

std::string Patched(std::string bytes, size_t offset, const std::string &data) {
  if (bytes.size() < offset + data.size())
    bytes.resize(offset + data.size(), '\0');
  bytes.replace(offset, data.size(), data);
  return bytes;
}

std::string Le16(int value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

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
