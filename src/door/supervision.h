// Pieces of the time and inactivity supervision that the line input's wait also needs.
#pragma once
#include <cstdint>

constexpr int32_t kSecondsPerDay = 86400;

// The keyboard-inactivity limit DoorTimeCheck applies: keyboardTimeout, or 300 seconds when it is
// below 60.
int32_t EffectiveKeyboardTimeout();

// Seconds from `from` to `to`, both seconds of the day. A span that crosses midnight still counts
// up (a difference more than half a day negative gains a day); a clock set back gives 0.
int32_t SecondsBetween(int32_t from, int32_t to);

// Seconds from `now` until DoorTimeCheck next has something to do for this lastKeyTime (a port
// reset window opening, the keyboard timeout passing); 0 when it has something to do now, as when
// timeLeft is below 2 (timeLeft changes only with a status refresh or a sysop key).
int32_t SecondsUntilTimeCheckDue(int32_t lastKeyTime, int32_t now);
