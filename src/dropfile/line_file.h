// Text drop files line by line: reading up to a format's number of lines, and writing a file of
// lines ended by CR LF that replaces the old one safely.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of a text drop file by line number: lines[1] is line 1. A line the file did not have
// reads as the empty text.
class DropLines {
public:
  explicit DropLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  const std::string &operator[](size_t number) const;
  size_t Count() const { return lines_.size(); } // lines the file had, up to the format's

private:
  std::vector<std::string> lines_;
};

// Reads lines 1 to maxLines, stopping early at the end of the file; `strip` removes leading and
// trailing blanks from each. A file that cannot be read is DoorError with `location`. A file with
// nothing in it (no bytes, or only line ends, blanks, NULs, up to a Ctrl-Z) is read again a few
// times over about a second, since a BBS may be rewriting it; still empty, it is EmptyDropFile
// (getsys.h). Every text drop-file reader reads through here.
DropLines ReadDropLines(const std::string &path, size_t maxLines, bool strip, int16_t location);

// Each text drop file ReadDropLines has read since the last forget: the lines it had, of the
// lines its format has. --check tells the sysop which fields came from lines a file lacks.
struct DropLinesSeen {
  std::string path;
  size_t count;
  size_t formatLines;
};
const std::vector<DropLinesSeen> &DropLinesRead();
void ForgetDropLinesRead();

// Collects the lines of a write-back in order, then puts them in the file in one go.
class DropFileWriter {
public:
  // Line `number` of the file; lines must come in order, each exactly once.
  void Put(size_t number, std::string_view text);
  size_t Count() const { return count_; }
  const std::string &Contents() const { return contents_; }
  // Replaces the file through a new file beside it, or in place where the directory refuses one
  // by permission (platform::ReplaceFileContents).
  void Replace(const std::string &path, int16_t location) const;

private:
  std::string contents_;
  size_t count_ = 0;
};
