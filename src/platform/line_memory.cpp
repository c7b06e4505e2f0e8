#include "platform/line_memory.h"

#include "platform/clock.h"

#include <algorithm>

namespace platform {

void MemoryLine::Feed(const std::string &bytes, int64_t dueMicros) {
  for (char c : bytes)
    wire_.push_back({static_cast<uint8_t>(c), dueMicros});
}

std::string MemoryLine::TakeSent() {
  std::string taken;
  taken.swap(sent_);
  return taken;
}

void MemoryLine::Open() {
  RememberCallerLine(-1, -1); // no descriptor of this process is the caller
  MarkOpened();
  Note("open");
}

void MemoryLine::Close() {
  if (!IsOpen())
    return;
  MarkClosed();
  Note("close");
}

void MemoryLine::SetDtr(bool on) {
  dtr_ = on;
  Note(on ? "dtr 1" : "dtr 0");
}

void MemoryLine::OnPurge() { Note("purge"); }

bool MemoryLine::FedDue() const {
  return !wire_.empty() && wire_.front().due <= NowMicros();
}

bool MemoryLine::InputReady() { return Line::InputReady() || (IsOpen() && FedDue()); }

int64_t MemoryLine::NextDeadline() {
  if (!IsOpen() || wire_.empty())
    return kNoDeadline;
  return wire_.front().due;
}

long MemoryLine::ReadSome(uint8_t *into, size_t max) {
  size_t n = 0;
  while (n < max && FedDue()) {
    into[n++] = wire_.front().byte;
    wire_.pop_front();
  }
  return static_cast<long>(n);
}

long MemoryLine::WriteSome(const uint8_t *from, size_t length) {
  if (outputBlocked_)
    return 0;
  if (length >= carrierDropsAt_ - sentTotal_) {
    length = carrierDropsAt_ - sentTotal_;
    carrier_ = false;
    if (length == 0)
      return -1; // the far end is gone, as a descriptor reports it
  }
  sent_.append(reinterpret_cast<const char *>(from), length);
  sentTotal_ += length;
  ++writes_;
  return static_cast<long>(length);
}

void MemoryLine::WaitForProgress(int64_t deadlineMicros, bool /*wantRoom*/) {
  // Only bytes fed for later can change anything (an XON); unread input must not cut the wait.
  int64_t until = deadlineMicros;
  if (!wire_.empty() && wire_.front().due > NowMicros())
    until = std::min(until, wire_.front().due);
  SleepUntil(until);
}

} // namespace platform
