// The clock as the drop files write it: the time of day HH:MM:SS and the date MM-DD-YYYY.
#pragma once
#include <cstdint>
#include <string>

std::string CurrentTimeText(); // HH:MM:SS, 24-hour
std::string CurrentDateText(); // MM-DD-YYYY
std::string CurrentShortDate(); // MM-DD-YY
std::string CurrentDateDigits(); // MMDDYY, the last-call date of a call the drop file gave none
// The current minute of the day, by the logon-minute rule on HH:MM:SS (characters 1-2 and 4-5).
int16_t CurrentMinuteOfDay();
