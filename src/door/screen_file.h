// A screen file as the paged display reads it: opened once, held whole when it is small, else
// scanned and then streamed a block at a time, so that a screen of any size costs the same memory.
#pragma once
#include "platform/files.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Finds a cursor move (ESC [ A, B, C, D) or a save-cursor (ESC [ s), in either case, in text that
// arrives in pieces; the text ends at a Ctrl-Z.
class CursorMoveScan {
public:
  // True once a move has been seen.
  bool Feed(std::string_view bytes);
  bool Found() const { return found_; }
  bool Ended() const { return ended_; }

private:
  std::string carry_; // the end of the last piece, where a sequence may have begun
  bool found_ = false;
  bool ended_ = false;
};

// The lines of a text joined without their CR LF ends, a piece at a time: a lone LF becomes CR LF
// where it stood, the text ends at a Ctrl-Z. A CR at the end of a piece is held back until the
// next piece says whether an LF follows it.
class LineJoiner {
public:
  // Appends the joined form of `bytes` to `out`; false once a Ctrl-Z has ended the text.
  bool Feed(std::string_view bytes, std::string &out);
  void Finish(std::string &out); // the end of the file: a CR held back goes out as it was
  int Lines() const { return lineFeeds_ + (lineOpen_ ? 1 : 0); }

private:
  void Append(std::string_view segment, std::string &out);
  int lineFeeds_ = 0;
  bool lineOpen_ = false; // bytes since the last LF
  bool heldCr_ = false;
  bool ended_ = false;
};

class ScreenFile {
public:
  static constexpr size_t kWholeLimit = 64 * 1024;
  static constexpr size_t kBlock = 64 * 1024;

  ScreenFile(const std::string &name, int16_t location);
  // Whether the file moves the cursor anywhere before its end; a large file is read to find out
  // and then put back at its start.
  bool MovesCursor();
  // The file's bytes from the start, a block at a time, until `take` returns false.
  void ForEachBlock(const std::function<bool(std::string_view)> &take);
  platform::SharedFile &File() { return file_; }

private:
  platform::SharedFile file_;
  bool whole_ = false; // all of the file is in the file's read buffer
  std::unique_ptr<char[]> block_;
  char *Block();
};
