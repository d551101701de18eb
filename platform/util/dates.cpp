// Clock and dates: sleeping, the local date now, and the calendar arithmetic behind date
// formatting. Dates are plain second counts on the proleptic Gregorian calendar, so every 64-bit
// value has a calendar day; the day conversions are the 400-year-era method, exact for all of it.
#include "platform/util/dates.h"

#include <cerrno>
#include <ctime>

namespace {

constexpr int64_t seconds_per_day = 86400;
// Days in 400 Gregorian years (400 * 365 plus 97 leap days), the span after which the calendar
// repeats.
constexpr int64_t days_per_era = 146097;
// Days from 0000-03-01 to 1970-01-01.
constexpr int64_t epoch_shift = 719468;
// Years far enough from 1970 that their dates would leave the 64-bit range are clamped here.
constexpr int64_t year_limit = 292000000000;

// A calendar day: month 1-12, day 1-31, and a year that may be negative.
struct CivilDate {
    int64_t year;
    int month;
    int day;
};

// Rounds toward minus infinity, so negative dates fall on the earlier day: floor_div(-1, 86400) is
// -1, where plain / gives 0.
int64_t floor_div(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Remainder with the sign of b, paired with floor_div: floor_mod(-1, 86400) is 86399, so date -1
// reads as 1969-12-31 23:59:59.
int64_t floor_mod(int64_t a, int64_t b) {
    int64_t rest = a % b;
    return rest != 0 && ((rest < 0) != (b < 0)) ? rest + b : rest;
}

// Years are counted from March, so the leap day ends the year. For days 0: z is 719468, era 4,
// day_of_era 135080, year_of_era 369, day_of_year 306, shifted_month 10, giving 1970-01-01.
CivilDate civil_from_days(int64_t days) {
    int64_t z = days + epoch_shift;
    int64_t era = floor_div(z, days_per_era);
    int64_t day_of_era = z - era * days_per_era;
    // The divisions remove the era's leap days before dividing, so the quotient is the whole
    // March-based year.
    int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    int64_t shifted_month = (5 * day_of_year + 2) / 153;
    int day = int(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    int month = int(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    // January and February are counted in the March-based year that began the spring before, so
    // their calendar year is one more.
    int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

// The inverse of civil_from_days. The day is added unchecked, so a day past the month's end lands
// in the next month.
int64_t days_from_civil(int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    int64_t era = floor_div(year, 400);
    int64_t year_of_era = year - era * 400;
    int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * days_per_era + day_of_era - epoch_shift;
}

std::string two_digits(int64_t value) {
    return std::string{char('0' + value / 10), char('0' + value % 10)};
}

// Pads to at least four digits with the sign kept in front: -5 gives -0005.
std::string year_digits(int64_t year) {
    std::string digits = std::to_string(year < 0 ? -year : year);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return year < 0 ? "-" + digits : digits;
}

// True when mask holds token (in small letters) at position at, in any letter case.
bool token_at(const std::string& mask, size_t at, const char* token) {
    for (size_t i = 0; token[i] != 0; ++i) {
        if (at + i >= mask.size()) return false;
        char c = mask[at + i];
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
        if (c != token[i]) return false;
    }
    return true;
}

} // namespace

void delay(int milliseconds) {
    if (milliseconds <= 0) return;
    timespec wait{milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
    // An interrupted sleep resumes with the time left, which nanosleep wrote back into wait.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

int64_t current_date() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return -1;
    tm local{};
    time_t seconds = now.tv_sec;
    if (localtime_r(&seconds, &local) == nullptr) return -1;
    // Adding the zone offset counts local wall time as if it were UTC, the same scale that
    // make_date builds.
    return int64_t(now.tv_sec) + int64_t(local.tm_gmtoff);
}

std::string format_date(const std::string& mask, int64_t date) {
    // Floor division keeps seconds in 0-86399 for dates before 1970, so hours stay 00-23.
    int64_t days = floor_div(date, seconds_per_day);
    int64_t seconds = floor_mod(date, seconds_per_day);
    CivilDate civil = civil_from_days(days);
    std::string result;
    size_t at = 0;
    while (at < mask.size()) {
        if (mask[at] != '%') {
            result += mask[at++];
            continue;
        }
        // The longer token is tried first, so %yyyy is not read as %yy followed by the letters yy.
        if (token_at(mask, at + 1, "yyyy")) {
            result += year_digits(civil.year), at += 5;
        } else if (token_at(mask, at + 1, "yy")) {
            result += two_digits(floor_mod(civil.year, 100)), at += 3;
        } else if (token_at(mask, at + 1, "mm")) {
            result += two_digits(civil.month), at += 3;
        } else if (token_at(mask, at + 1, "dd")) {
            result += two_digits(civil.day), at += 3;
        } else if (token_at(mask, at + 1, "hh")) {
            result += two_digits(seconds / 3600), at += 3;
        } else if (token_at(mask, at + 1, "ii")) {
            result += two_digits(seconds / 60 % 60), at += 3;
        } else if (token_at(mask, at + 1, "ss")) {
            result += two_digits(seconds % 60), at += 3;
        } else {
            // A % that starts no token is copied, and scanning resumes right after it.
            result += '%', at += 1;
        }
    }
    return result;
}

int64_t make_date(int64_t year, int month, int day, int hour, int minute, int second) {
    // Months roll into years before the clamp: month 13 of 2023 becomes January 2024. Day 0
    // becomes the last day of the month before, and hours, minutes and seconds carry over as plain
    // seconds.
    int64_t months = int64_t(month) - 1;
    year += floor_div(months, 12);
    if (year > year_limit) year = year_limit;
    if (year < -year_limit) year = -year_limit;
    int64_t days = days_from_civil(year, int(floor_mod(months, 12)) + 1, 1) + (int64_t(day) - 1);
    return days * seconds_per_day + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
}
