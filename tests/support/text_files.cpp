/*
 * Builds and takes apart file contents held in strings as raw bytes. With its default line end,
 * JoinLines is undone by SplitLines as long as no line holds a CR or LF itself.
 */
#include "support/text_files.h"

#include "support/temp_dir.h"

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
    // Without a further LF, stop is the size and this ends the loop; "a\n" gives one line, not a
    // second empty one.
    start = stop + 1;
  }
  return lines;
}

std::string Patched(std::string bytes, size_t offset, const std::string &data) {
  // A patch beyond the end grows the copy with NUL bytes: "ab" patched at 4 with "x" becomes 5
  // bytes.
  if (bytes.size() < offset + data.size())
    bytes.resize(offset + data.size(), '\0');
  bytes.replace(offset, data.size(), data);
  return bytes;
}

std::string Le16(int value) {
  // Only the low 16 bits are kept: 0x1234 gives 34 12.
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

} // namespace testsupport
