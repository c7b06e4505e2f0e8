// The sysop console's keys: the bytes a terminal sends, turned into the PC keys the framework
// reads ("" none, one character, or NUL + scan code). A pure decoder over a byte queue and the
// time the bytes came, so that it runs without a terminal.
#pragma once
#include "platform/wait.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

// An Escape followed this soon by more bytes starts a key sequence or an Alt key; one left
// alone this long is the Escape key itself.
inline constexpr int64_t kEscapeTimeoutMicros = 50'000;

namespace scan {
inline constexpr uint8_t kF1 = 0x3B; // F1-F10 run on to 44h
inline constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D,
                         kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53,
                         kCtrlRight = 0x74;
} // namespace scan

class KeyDecoder {
public:
  // Bytes read from the terminal at `nowMicros` on the monotonic clock.
  void Feed(std::string_view bytes, int64_t nowMicros);
  // The next key, "" when none is whole yet.
  std::string Next(int64_t nowMicros);
  // Whether Next may have a key now (a sequence left unfinished until its deadline counts).
  bool Ready(int64_t nowMicros) const;
  // When an unfinished sequence is to be taken as it stands; kNoDeadline when none waits.
  int64_t Deadline() const;
  void Clear();

private:
  void Drain(bool noMoreBytes);
  std::string pending_; // bytes not yet decoded
  std::deque<std::string> keys_;
  int64_t lastFeed_ = 0;
};

} // namespace platform
