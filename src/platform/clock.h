// Time of day, date and a monotonic clock; the fake clock lets tests run long waits instantly.
#pragma once
#include <cstdint>
#include <ctime>

namespace platform {

struct LocalDateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;
  int second = 0;
};

class Clock {
public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
  // Microseconds on a clock that never jumps; only differences mean anything.
  virtual int64_t MonotonicMicros() = 0;
  // How far (0..999999 us) the time of day is into its current second, so that a wait can aim
  // at the start of a later second of Now().
  virtual int64_t MicrosIntoSecond() { return 0; }
  // Called by the wait primitive when nothing was ready: a real clock has already slept in
  // poll(); a fake clock moves itself forward to the deadline instead.
  virtual bool IsFake() const { return false; }
  virtual void AdvanceTo(int64_t /*monotonicMicros*/) {}
};

class SystemClock final : public Clock {
public:
  LocalDateTime Now() override;
  int64_t MonotonicMicros() override;
  int64_t MicrosIntoSecond() override;

private:
  bool known_ = false;
  std::time_t lastSecond_ = 0; // the second lastNow_ was worked out for
  LocalDateTime lastNow_;
};

// A clock that moves only when told to (or when a wait reaches its deadline).
class FakeClock final : public Clock {
public:
  explicit FakeClock(LocalDateTime start = {1998, 12, 21, 9, 5, 0});
  LocalDateTime Now() override;
  int64_t MonotonicMicros() override { return monotonic_; }
  int64_t MicrosIntoSecond() override { return (monotonic_ - baseMonotonic_) % 1'000'000; }
  bool IsFake() const override { return true; }
  void AdvanceTo(int64_t monotonicMicros) override;
  void Advance(int64_t micros) { AdvanceTo(monotonic_ + micros); }
  void AdvanceSeconds(double seconds) { Advance(static_cast<int64_t>(seconds * 1e6)); }
  void Set(LocalDateTime when);

private:
  int64_t monotonic_ = 1'000'000'000;
  LocalDateTime base_;
  int64_t baseMonotonic_ = 0;
};

// The clock every layer reads. Tests install a FakeClock; nullptr puts the system clock back.
Clock &CurrentClock();
void SetClock(Clock *clock);

// Shorthands on the current clock.
inline int64_t NowMicros() { return CurrentClock().MonotonicMicros(); }
int32_t SecondsSinceMidnight();

} // namespace platform
