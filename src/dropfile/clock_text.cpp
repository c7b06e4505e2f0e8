#include "dropfile/clock_text.h"

#include "platform/clock.h"
#include "platform/text.h"

#include <cstdio>

std::string CurrentTimeText() {
  platform::LocalDateTime now = platform::CurrentClock().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100,
                now.second % 100);
  return text;
}

std::string CurrentDateText() {
  platform::LocalDateTime now = platform::CurrentClock().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month % 100, now.day % 100,
                now.year % 10000);
  return text;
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
