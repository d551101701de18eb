// Clock and dates. A date is a signed 64-bit count of seconds since 1970-01-01 00:00:00 of the
// local calendar, counted as if local time were UTC; the whole 64-bit range is supported
// (proleptic Gregorian calendar), not only 1970 to 2038.
#pragma once

#include <cstdint>
#include <string>

// Sleeps at least the given number of milliseconds (nothing for 0 or less).
void delay(int milliseconds);
// The local date and time now as a date; -1 when the clock or the time zone cannot be read.
int64_t current_date();
// The mask with the tokens %yyyy (year, at least 4 digits), %yy (year modulo 100), %mm, %dd, %hh
// (00-23), %ii (minutes), %ss replaced, tokens in any letter case; other "%" are copied.
std::string format_date(const std::string& mask, int64_t date);
// The date of a calendar day and time (month 1-12, day 1-31; out-of-range fields roll over).
int64_t make_date(int64_t year, int month, int day, int hour, int minute, int second);
