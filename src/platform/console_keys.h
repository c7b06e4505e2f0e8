// The sysop console's keys: the bytes a terminal sends, turned into the PC keys the framework
// reads ("" none, one character, or NUL + scan code). A pure decoder over a byte queue and the
// time the bytes came, so that it runs without a terminal.
#pragma once
#include "platform/pc_keys.h"
#include "platform/wait.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

// An Escape followed this soon by more bytes starts a key sequence or an Alt key; one left
// alone this long is the Escape key itself.
inline constexpr int64_t kEscapeTimeoutMicros = 50'000;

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
