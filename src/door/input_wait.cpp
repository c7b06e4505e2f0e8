#include "door/input_wait.h"

#include "platform/clock.h"
#include "platform/wait.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
// The system clock's seconds may turn a few milliseconds after the precise clock's; aiming a
// little past the turn makes the woken pass read the second it was woken for.
constexpr int64_t kPastTheTurn = 50'000;

} // namespace

int32_t SecondsToNextStatusRefresh(int32_t now) { return 30 - now % 30; }

void WaitForInputOrSeconds(int32_t seconds) {
  if (seconds <= 0)
    return;
  platform::Clock &clock = platform::CurrentClock();
  int64_t toNextTurn = kMicrosPerSecond - clock.MicrosIntoSecond();
  int64_t deadline = clock.MonotonicMicros() + toNextTurn +
                     static_cast<int64_t>(seconds - 1) * kMicrosPerSecond + kPastTheTurn;
  platform::WaitForInput(deadline);
}
