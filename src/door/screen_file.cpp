#include "door/screen_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kEscape = '\x1b';
constexpr char kCtrlZ = '\x1a';

// What follows ESC [ in a move: upper-cased, A to D or S.
bool IsMoveFinal(char c) {
  const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  return (upper >= 'A' && upper <= 'D') || upper == 'S';
}

bool HasMove(std::string_view text) {
  for (size_t at = text.find(kEscape); at != std::string_view::npos && at + 2 < text.size();
       at = text.find(kEscape, at + 1))
    if (text[at + 1] == '[' && IsMoveFinal(text[at + 2]))
      return true;
  return false;
}

} // namespace

bool CursorMoveScan::Feed(std::string_view bytes) {
  if (found_ || ended_)
    return found_;
  if (const size_t z = bytes.find(kCtrlZ); z != std::string_view::npos) {
    bytes = bytes.substr(0, z);
    ended_ = true;
  }
  // A sequence is three bytes: the last two of one piece may begin it.
  std::string seam = carry_;
  seam.append(bytes.substr(0, std::min<size_t>(bytes.size(), 2)));
  found_ = HasMove(seam) || HasMove(bytes);
  seam = carry_;
  seam.append(bytes.substr(bytes.size() - std::min<size_t>(bytes.size(), 2)));
  carry_ = seam.substr(seam.size() - std::min<size_t>(seam.size(), 2));
  return found_;
}

bool LineJoiner::Feed(std::string_view bytes, std::string &out) {
  if (ended_)
    return false;
  if (const size_t z = bytes.find(kCtrlZ); z != std::string_view::npos) {
    bytes = bytes.substr(0, z);
    ended_ = true;
  }
  for (;;) {
    const size_t lf = bytes.find('\n');
    Append(bytes.substr(0, lf), out);
    if (lf == std::string_view::npos)
      break;
    // CR LF ends a line and goes; a lone LF is a line end of its own, given back as CR LF.
    if (heldCr_)
      heldCr_ = false;
    else
      out += "\r\n";
    ++lineFeeds_;
    lineOpen_ = false;
    bytes.remove_prefix(lf + 1);
  }
  return !ended_;
}

void LineJoiner::Append(std::string_view segment, std::string &out) {
  if (segment.empty())
    return;
  if (heldCr_)
    out += '\r'; // the CR held back was not followed by the LF
  lineOpen_ = true;
  heldCr_ = segment.back() == '\r';
  out.append(segment.substr(0, segment.size() - (heldCr_ ? 1 : 0)));
}

void LineJoiner::Finish(std::string &out) {
  if (heldCr_)
    out += '\r';
  heldCr_ = false;
}

ScreenFile::ScreenFile(const std::string &name, int16_t location)
    : file_(name, platform::OpenMode::Read, location) {
  whole_ = file_.Size() <= static_cast<int64_t>(kWholeLimit) && file_.LoadWhole(kWholeLimit);
}

bool ScreenFile::MovesCursor() {
  CursorMoveScan scan;
  if (whole_)
    return scan.Feed(file_.Buffered());
  ForEachBlock([&](std::string_view block) { return !scan.Feed(block) && !scan.Ended(); });
  file_.Seek(0);
  return scan.Found();
}

void ScreenFile::ForEachBlock(const std::function<bool(std::string_view)> &take) {
  if (whole_) {
    take(file_.Buffered());
    return;
  }
  for (;;) {
    const size_t n = file_.ReadInto(Block(), kBlock);
    if (n == 0 || !take(std::string_view(Block(), n)))
      return;
  }
}

// Not zero-filled: every byte taken from it was read into it first.
char *ScreenFile::Block() {
  if (!block_)
    block_.reset(new char[kBlock]);
  return block_.get();
}
