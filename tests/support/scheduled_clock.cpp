/*
 * Each advance runs at most one due action and stops the inner clock at its moment, so reaching a
 * later target takes further calls.
 */
#include "support/scheduled_clock.h"

void ScheduledClock::At(int64_t atMicros, std::function<void()> action) {
  actions_.emplace(atMicros, std::move(action));
}

void ScheduledClock::AdvanceTo(int64_t monotonicMicros) {
  if (actions_.empty() || actions_.begin()->first > monotonicMicros) {
    inner_.AdvanceTo(monotonicMicros);
    return;
  }
  auto first = actions_.begin();
  auto action = std::move(first->second);
  inner_.AdvanceTo(first->first);
  // Erased before it runs, because the action may schedule another.
  actions_.erase(first);
  action();
}
