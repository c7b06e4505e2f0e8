// A fake clock that does something at given moments: when a wait jumps the clock past a
// scheduled moment, the clock stops there and runs the action (a peer that answers later).
#pragma once
#include "platform/clock.h"

#include <cstdint>
#include <functional>
#include <map>

class ScheduledClock final : public platform::Clock {
public:
  // Runs `action` when the clock is moved to `atMicros` or past it.
  void At(int64_t atMicros, std::function<void()> action);
  void After(int64_t micros, std::function<void()> action) {
    At(MonotonicMicros() + micros, std::move(action));
  }
  platform::LocalDateTime Now() override { return inner_.Now(); }
  int64_t MonotonicMicros() override { return inner_.MonotonicMicros(); }
  bool IsFake() const override { return true; }
  void AdvanceTo(int64_t monotonicMicros) override;

private:
  platform::FakeClock inner_;
  std::multimap<int64_t, std::function<void()>> actions_;
};
