#include "dropfile/line_file.h"

#include "dropfile/drop_rules.h"
#include "platform/files.h"

#include <stdexcept>

namespace {

std::vector<DropLinesSeen> &Seen() {
  static std::vector<DropLinesSeen> seen;
  return seen;
}

} // namespace

const std::vector<DropLinesSeen> &DropLinesRead() { return Seen(); }
void ForgetDropLinesRead() { Seen().clear(); }

const std::string &DropLines::operator[](size_t number) const {
  static const std::string empty;
  return number >= 1 && number <= lines_.size() ? lines_[number - 1] : empty;
}

DropLines ReadDropLines(const std::string &path, size_t maxLines, bool strip, int16_t location) {
  platform::SharedFile file(path, platform::OpenMode::Read, location);
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < maxLines && file.ReadLine(line))
    lines.push_back(strip ? StripBlanks(line) : line);
  file.Close();
  Seen().push_back({path, lines.size(), maxLines});
  return DropLines(std::move(lines));
}

void DropFileWriter::Put(size_t number, std::string_view text) {
  // A writer that skips or repeats a line would shift every line after it.
  if (number != count_ + 1)
    throw std::logic_error("drop-file line " + std::to_string(number) + " out of order");
  contents_.append(text);
  contents_.append("\r\n");
  ++count_;
}

void DropFileWriter::Replace(const std::string &path, int16_t location) const {
  platform::ReplaceFileContents(path, contents_, location);
}
