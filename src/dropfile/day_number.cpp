#include "dropfile/day_number.h"

#include "dropfile/clock_text.h"
#include "platform/text.h"

#include <string>

namespace {

int32_t DaysBeforeMonth(int32_t month) {
  static constexpr int32_t kDays[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return month >= 1 && month <= 12 ? kDays[month] : 0;
}

int32_t TwoDigits(std::string_view text, size_t start) {
  return static_cast<int32_t>(NumberOf(MidText(text, start, 2)));
}

} // namespace

int32_t DayNumber(int32_t year, int32_t month, int32_t day) {
  // The years in hundredths of a day, 365.25 each: a leap year's count comes out whole, and in
  // its January and February one hundredth less keeps its 29 February out of the days.
  int32_t p = year * 36525;
  if (p % 100 == 0 && month < 3)
    p -= 1;
  p = (p - 69397500) / 100;
  p += day;
  p += DaysBeforeMonth(month);
  return p;
}

int32_t TodayDayNumber() {
  std::string date = CurrentDateText(); // MM-DD-YYYY
  return DayNumber(static_cast<int32_t>(NumberOf(RightText(date, 4))), TwoDigits(date, 1),
                   TwoDigits(date, 4));
}

int32_t ExpiryDayNumber(std::string_view yymmdd) {
  int32_t month = TwoDigits(yymmdd, 3);
  if (yymmdd.empty() || month == 0)
    return 0;
  int32_t yy = TwoDigits(yymmdd, 1);
  // Two-digit years: a registration that runs into this century must not read as 19YY.
  int32_t year = yy < 80 ? 2000 + yy : 1900 + yy;
  return DayNumber(year, month, TwoDigits(yymmdd, 5));
}
