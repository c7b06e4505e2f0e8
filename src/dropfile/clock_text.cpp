#include "dropfile/clock_text.h"

#include "platform/clock.h"
#include "platform/text.h"

namespace {

// What printf's "%0<width>d" writes: the digits, zero-padded after any "-" to `width`. Written
// here because the status line reads the clock before a call's first byte, and the C library's
// formatter would be run cold, pages of it, for three small numbers.
std::string ZeroPadded(int value, size_t width) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -static_cast<int64_t>(value) : value);
  const size_t used = digits.size() + (negative ? 1 : 0);
  if (used < width)
    digits.insert(0, width - used, '0');
  return negative ? "-" + digits : digits;
}

} // namespace

std::string CurrentTimeText() {
  platform::LocalDateTime now = platform::CurrentClock().Now();
  return ZeroPadded(now.hour % 100, 2) + ":" + ZeroPadded(now.minute % 100, 2) + ":" +
         ZeroPadded(now.second % 100, 2);
}

std::string CurrentDateText() {
  platform::LocalDateTime now = platform::CurrentClock().Now();
  return ZeroPadded(now.month % 100, 2) + "-" + ZeroPadded(now.day % 100, 2) + "-" +
         ZeroPadded(now.year % 10000, 4);
}

std::string CurrentShortDate() {
  std::string date = CurrentDateText();
  return LeftText(date, 6) + RightText(date, 2);
}

std::string CurrentDateDigits() {
  std::string date = CurrentDateText();
  return LeftText(date, 2) + MidText(date, 4, 2) + RightText(date, 2);
}

int16_t CurrentMinuteOfDay() {
  std::string time = CurrentTimeText();
  return Saturate16(60 * NumberOf(LeftText(time, 2)) + NumberOf(MidText(time, 4, 2)));
}
