// Dates: formatting masks, the calendar over the whole 64-bit range, the local clock and delay.
#include "platform/util/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

// A field is % plus a run of one letter in either case: four y give a four-digit year, two the
// last two digits. "%y" alone stays literal and "%yyy" reads as "%yy" then y; any % not starting a
// field is copied, so "%%yy" gives "%16".
TEST(Dates, FormatMasks) {
    const int64_t sample = make_date(2016, 5, 23, 9, 39, 5);
    struct Case {
        const char* mask;
        const char* text;
    };
    const Case cases[] = {
        {"%yyyy-%mm-%dd--%hh-%ii-%ss", "2016-05-23--09-39-05"},
        {"%YYYY-%MM-%DD %HH:%II:%SS", "2016-05-23 09:39:05"},
        {"%YY", "16"},
        {"%yY%Mm", "1605"},
        {"Log %yyyy", "Log 2016"},
        {"%x%", "%x%"},
        {"100%", "100%"},
        {"%%yy", "%16"},
        {"%y", "%y"},
        {"%yyy", "16y"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(format_date(c.mask, sample), c.text) << c.mask;
}

// Out-of-range fields roll over: month 13 into the next January, month 0 into the previous
// December, and 29 February 2100, not a leap year, into 1 March. Years pad to four digits and
// negative years take a minus.
TEST(Dates, CalendarBeyondThe32BitRange) {
    const char* mask = "%yyyy-%mm-%dd %hh:%ii:%ss";
    struct Case {
        int64_t date;
        const char* text;
    };
    const Case cases[] = {
        {0, "1970-01-01 00:00:00"},
        {-1, "1969-12-31 23:59:59"},
        {2147483647, "2038-01-19 03:14:07"},
        {2147483648LL, "2038-01-19 03:14:08"},
        {make_date(2100, 2, 29, 0, 0, 0), "2100-03-01 00:00:00"},
        {make_date(2000, 2, 29, 12, 0, 0), "2000-02-29 12:00:00"},
        {make_date(2016, 13, 1, 0, 0, 0), "2017-01-01 00:00:00"},
        {make_date(2016, 0, 1, 0, 0, 0), "2015-12-01 00:00:00"},
        {make_date(999, 1, 1, 0, 0, 0), "0999-01-01 00:00:00"},
        {make_date(12345, 6, 7, 8, 9, 10), "12345-06-07 08:09:10"},
        {make_date(-1, 12, 31, 23, 59, 59), "-0001-12-31 23:59:59"},
        {INT64_MAX, "292277026596-12-04 15:30:07"},
        {INT64_MIN, "-292277022657-01-27 08:29:52"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_date(mask, c.date), c.text) << c.date;
    // The two-digit year of year -1 is "99", so it is taken modulo 100 as a non-negative number.
    EXPECT_EQ(format_date("%yy", make_date(-1, 1, 1, 0, 0, 0)), "99");
}

TEST(Dates, AgreesWithTheSystemCalendar) {
    // A spread of dates across several thousand years, checked against gmtime.
    uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 2000; ++i) {
        // Xorshift steps 13, 7, 17 give reproducible dates within ±2e11 seconds, about ±6300
        // years; each must format like gmtime_r and round-trip through make_date.
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        int64_t date = int64_t(state % 400000000000ull) - 200000000000LL;
        time_t seconds = time_t(date);
        tm parts{};
        ASSERT_NE(gmtime_r(&seconds, &parts), nullptr);
        char expected[64];
        long long year = parts.tm_year + 1900LL;
        snprintf(expected, sizeof expected, "%s%04lld-%02d-%02d %02d:%02d:%02d",
                 year < 0 ? "-" : "", year < 0 ? -year : year, parts.tm_mon + 1, parts.tm_mday,
                 parts.tm_hour, parts.tm_min, parts.tm_sec);
        ASSERT_EQ(format_date("%yyyy-%mm-%dd %hh:%ii:%ss", date), expected) << date;
        ASSERT_EQ(make_date(parts.tm_year + 1900LL, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                            parts.tm_min, parts.tm_sec),
                  date);
    }
}

TEST(Dates, CurrentDateCountsLocalTimeAsUtc) {
    const char* old = std::getenv("TZ");
    std::string saved = old != nullptr ? old : "";
    struct Case {
        const char* zone;
        int64_t offset;
    };
    // POSIX TZ signs count west as positive, so "XYZ-3" is three hours ahead of UTC and "ABC+5:30"
    // five and a half behind; current_date adds that offset.
    const Case cases[] = {{"UTC0", 0}, {"XYZ-3", 3 * 3600}, {"ABC+5:30", -(5 * 3600 + 1800)}};
    for (const Case& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        int64_t before = int64_t(time(nullptr));
        int64_t local = current_date();
        int64_t after = int64_t(time(nullptr));
        // Reading the clock before and after brackets the call, allowing for a second boundary in
        // between.
        EXPECT_GE(local, before + c.offset) << c.zone;
        EXPECT_LE(local, after + c.offset) << c.zone;
    }
    if (old != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(Dates, DelaySleepsAtLeastTheTime) {
    auto start = std::chrono::steady_clock::now();
    delay(30);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(30));
    // Zero and negative delays must simply return.
    delay(0);
    delay(-5);
}
