// Pauses counted in the PC timer's ticks, as a door under DOS counted them.
#include "display/display.h"

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/sysop_console.h"
#include "platform/wait.h"

namespace {

// The PC timer ran at 1193182 / 65536 Hz; one "second" of the delay is 18 of its ticks.
constexpr int64_t kTickNumerator = 1'193'182;
constexpr int64_t kTickDenominator = 65'536'000'000; // 65536 x microseconds per second
constexpr int64_t kTicksPerSecond = 18;

// Microseconds to ticks and back, split so that no product overflows on a long uptime.
int64_t TicksAt(int64_t micros) {
  return (micros / kTickDenominator) * kTickNumerator +
         (micros % kTickDenominator) * kTickNumerator / kTickDenominator;
}

int64_t MicrosOfTick(int64_t tick) {
  return (tick / kTickNumerator) * kTickDenominator +
         ((tick % kTickNumerator) * kTickDenominator + kTickNumerator - 1) / kTickNumerator;
}

// The end of a delay: the 18 x n-th tick change from now, so the first tick may be partial.
int64_t DelayDeadline(int16_t seconds) {
  int64_t count = static_cast<uint16_t>(seconds);
  return MicrosOfTick(TicksAt(platform::NowMicros()) + count * kTicksPerSecond);
}

// `wakeOnKey`: the source whose input ends the pause early, nullptr for none.
void Pause(int16_t seconds, platform::WaitSource *wakeOnKey) {
  if (seconds == 0)
    return;
  platform::SleepUntil(DelayDeadline(seconds), wakeOnKey);
  platform::RefreshSysopConsole();
}

} // namespace

int64_t TimerTicks() { return TicksAt(platform::NowMicros()); }

void DelaySeconds(int16_t seconds) { Pause(seconds, nullptr); }

void DelaySecondsOrKey(int16_t seconds) { Pause(seconds, &platform::Keyboard()); }
