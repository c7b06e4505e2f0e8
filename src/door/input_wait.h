// The sleep of an input loop's empty pass: until a byte, a key or the next moment at which
// something can fall due, counted in seconds of the time of day.
#pragma once
#include <cstdint>

// Seconds from `now` to the next second of the day divisible by 30 (1 to 30).
int32_t SecondsToNextStatusRefresh(int32_t now);

// Sleeps until input is waiting or the time of day has moved `seconds` seconds on from the
// current second (0: returns at once). Wakes a little into that second, so that the pass then
// reads it.
void WaitForInputOrSeconds(int32_t seconds);
