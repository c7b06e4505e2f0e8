#include "dropfile/line_file.h"

#include "dropfile/getsys.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/wait.h"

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

namespace {

// A BBS that truncates and rewrites its drop file while the door starts is done well within this.
constexpr int kEmptyReads = 5;
constexpr int64_t kEmptyRereadPauseMicros = 250'000;

// What a line holds when the file was written with nothing in it.
bool HoldsNothing(const std::string &line) {
  return line.find_first_not_of(std::string_view(" \t\r\0", 4)) == std::string::npos;
}

struct LinesRead {
  std::vector<std::string> lines;
  bool empty;
};

LinesRead ReadLinesOnce(const std::string &path, size_t maxLines, bool strip, int16_t location,
                        bool reread) {
  // A BBS that writes its file anew may have it deleted for a moment.
  if (reread && !platform::CanOpenForReading(path))
    return {{}, true};
  platform::SharedFile file(path, platform::OpenMode::Read, location);
  LinesRead read{{}, true};
  std::string line;
  while (read.lines.size() < maxLines && file.ReadLine(line)) {
    read.empty = read.empty && HoldsNothing(line);
    read.lines.push_back(strip ? StripBlanks(line) : line);
  }
  // Lines past the format's last are looked at only to tell an empty file from one with text.
  while (read.empty && file.ReadLine(line))
    read.empty = HoldsNothing(line);
  file.Close();
  return read;
}

} // namespace

DropLines ReadDropLines(const std::string &path, size_t maxLines, bool strip, int16_t location) {
  for (int reads = 1;; ++reads) {
    LinesRead read = ReadLinesOnce(path, maxLines, strip, location, reads > 1);
    if (!read.empty) {
      Seen().push_back({path, read.lines.size(), maxLines});
      return DropLines(std::move(read.lines));
    }
    if (reads == kEmptyReads)
      throw EmptyDropFile{{platform::kFileNotFound, location, "drop file " + path + " is empty",
                           platform::ResolveDosPath(path)}};
    platform::SleepUntil(platform::NowMicros() + kEmptyRereadPauseMicros);
  }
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
