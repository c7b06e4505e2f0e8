#include "platform/clock.h"

#include <ctime>

namespace platform {

// The framework reads the time of day several times in every pass of an input loop; within one
// second of the system clock the local time is the same, so it is worked out once per second.
LocalDateTime SystemClock::Now() {
  std::time_t t = std::time(nullptr);
  if (known_ && t == lastSecond_)
    return lastNow_;
  std::tm tm{};
  localtime_r(&t, &tm);
  known_ = true;
  lastSecond_ = t;
  lastNow_ = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  return lastNow_;
}

int64_t SystemClock::MonotonicMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

int64_t SystemClock::MicrosIntoSecond() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_nsec / 1000;
}

FakeClock::FakeClock(LocalDateTime start) : base_(start), baseMonotonic_(monotonic_) {}

static std::tm ToTm(const LocalDateTime &d) {
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = d.hour;
  tm.tm_min = d.minute;
  tm.tm_sec = d.second;
  return tm;
}

LocalDateTime FakeClock::Now() {
  // Calendar arithmetic in UTC so that the fake clock knows no daylight saving.
  std::tm tm = ToTm(base_);
  std::time_t t = timegm(&tm) + (monotonic_ - baseMonotonic_) / 1'000'000;
  std::tm out{};
  gmtime_r(&t, &out);
  return {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec};
}

void FakeClock::AdvanceTo(int64_t monotonicMicros) {
  if (monotonicMicros > monotonic_)
    monotonic_ = monotonicMicros;
}

void FakeClock::Set(LocalDateTime when) {
  base_ = when;
  baseMonotonic_ = monotonic_;
}

static SystemClock systemClock;
static Clock *current = &systemClock;

Clock &CurrentClock() { return *current; }
void SetClock(Clock *clock) { current = clock ? clock : &systemClock; }

int32_t SecondsSinceMidnight() {
  LocalDateTime now = CurrentClock().Now();
  return now.hour * 3600 + now.minute * 60 + now.second;
}

} // namespace platform
