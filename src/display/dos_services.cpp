// The services DOS gave a door: pauses counted in timer ticks, the two file tests, the keyboard
// flush, the DOS version and the exit code.
#include "display/dos_version.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/sysop_console.h"
#include "platform/wait.h"

namespace {

// The PC timer ran at 1193182 / 65536 Hz; one "second" of the delay is 18 of its ticks.
constexpr int64_t kTickNumerator = 1'193'182;
constexpr int64_t kTickDenominator = 65'536'000'000; // 65536 x microseconds per second
constexpr int64_t kTicksPerSecond = 18;

int16_t reportedMajor = 5;
int16_t reportedMinor = 0;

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

std::string UpToNul(const std::string &name) { return name.substr(0, name.find('\0')); }

} // namespace

int64_t TimerTicks() { return TicksAt(platform::NowMicros()); }

void DelaySeconds(int16_t seconds) { Pause(seconds, nullptr); }

void DelaySecondsOrKey(int16_t seconds) { Pause(seconds, &platform::Keyboard()); }

bool FileIsPresent(const std::string &name) {
  const std::string plain = UpToNul(name);
  return !plain.empty() && platform::PathExists(plain);
}

bool FileOpensForReading(const std::string &name) {
  const std::string plain = UpToNul(name);
  return !plain.empty() && platform::CanOpenForReading(plain);
}

int16_t FileExists(const std::string &name) { return FileIsPresent(name) ? 0 : -1; }

int16_t FileCanOpen(const std::string &name) { return FileOpensForReading(name) ? -1 : 0; }

void FlushDosKeyboard() { platform::Keyboard().Flush(); }

void GetDosVersion(int16_t &major, int16_t &minor) {
  major = reportedMajor;
  minor = reportedMinor;
  if (major == 0) {
    major = 1;
    minor = 0;
  }
}

void SetReportedDosVersion(int16_t major, int16_t minor) {
  reportedMajor = major;
  reportedMinor = minor;
}

void SetExitCode(int16_t code) { platform::SetStoredExitCode(code & 0xFF); }
