// Dates as day numbers counted from 31 December 1899 (1 January 1900 is day 1), as USERS.SYS
// holds them.
#pragma once
#include <cstdint>
#include <string_view>

int32_t DayNumber(int32_t year, int32_t month, int32_t day);
int32_t TodayDayNumber();
// The registration expiry YYMMDD: YY below 80 is 20YY, 80 to 99 19YY; an empty date, or one
// whose month is 00, is day 0.
int32_t ExpiryDayNumber(std::string_view yymmdd);
