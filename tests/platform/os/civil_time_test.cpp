// The door's calendar arithmetic, checked against the C library's gmtime_r and timegm.
#include "platform/os/civil_time.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <random>

namespace zorvane {
namespace {

TEST(CivilTime, AgreesWithTheCLibrarysUtcArithmetic) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // The range runs from about 1779 to 2413, so it takes in negative seconds before 1970 and
        // the century years 1800, 1900, 2100, 2200 and 2300, which are not leap years.
        const int64_t seconds = static_cast<int64_t>(random() % 20'000'000'000ULL) - 6'000'000'000;
        const time_t t = static_cast<time_t>(seconds);
        struct tm tm {};
        gmtime_r(&t, &tm);
        const WallTime civil = CivilFromSeconds(seconds);
        ASSERT_EQ(civil.year, tm.tm_year + 1900) << seconds;
        ASSERT_EQ(civil.month, tm.tm_mon + 1) << seconds;
        ASSERT_EQ(civil.day, tm.tm_mday) << seconds;
        ASSERT_EQ(civil.hour * 3600 + civil.minute * 60 + civil.second,
                  tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec)
            << seconds;
        // FloorDiv has to round down: second -1 belongs to day -1, Wednesday 31 December 1969,
        // where plain division would give day 0, a Thursday.
        ASSERT_EQ(WeekdayFromDays(FloorDiv(seconds, 86400)), tm.tm_wday);
        ASSERT_EQ(SecondsFromCivil(civil), seconds);
    }
    // Fields out of their range carry over as timegm() carries them.
    for (WallTime t : {WallTime{2026, 13, 1, 0, 0, 0}, WallTime{2026, 0, 31, 0, 0, 0},
                       WallTime{2024, 2, 30, 25, 61, 61}, WallTime{2025, -14, -3, -1, 0, -5}}) {
        struct tm tm {};
        tm.tm_year = t.year - 1900;
        tm.tm_mon = t.month - 1;
        tm.tm_mday = t.day;
        tm.tm_hour = t.hour;
        tm.tm_min = t.minute;
        tm.tm_sec = t.second;
        // timegm() normalises the fields: month 13 of 2026 is January 2027, and 30 February 2024
        // at 25:61:61 is 2 March 2024, 02:02:01.
        EXPECT_EQ(SecondsFromCivil(t), static_cast<int64_t>(timegm(&tm)));
    }
}

}  // namespace
}  // namespace zorvane
