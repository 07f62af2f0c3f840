// The day numbers of USERS.SYS: a year of 365.25 days from 1900, no leap day, low 16 bits; and
// the users file's six-digit dates with their two-digit years.
#include "dropfiles/julian_date.h"

#include <gtest/gtest.h>

namespace zorvane {
namespace {

TEST(JulianDateTest, CountsFrom1900WithQuarterDaysAndNoLeapDay) {
    struct Case {
        int year, month, day;
        int expected;
    } cases[] = {
        {1900, 1, 1, 1},
        {1900, 12, 31, 365},  // 0 + 334 + 31
        {1901, 1, 1, 366},
        {1902, 1, 1, 731},               // 730.5 rounded down, plus 1
        {1904, 3, 1, 1521},              // 1461 + 59 + 1: no day for 29 February
        {1980, 2, 29, 29280},            // 29220 + 31 + 29, the same as 1 March
        {2026, 12, 22, 46377},           // 46021 + 334 + 22
        {2079, 12, 31, 65744 & 0xFFFF},  // past 16 bits: the low bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JulianDate(c.year, c.month, c.day), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(JulianDateTest, UsersFileDatesKeepTheirCentury) {
    struct Case {
        const char* yymmdd;
        int expected;
    } cases[] = {
        {"000000", 0},  // no date
        {"      ", 0},  // blank field
        {"991231", JulianDate(1999, 12, 31)},
        {"800101", JulianDate(1980, 1, 1)},
        {"271231", JulianDate(2027, 12, 31)},
        {"000101", JulianDate(2000, 1, 1)},
        {"791231", JulianDate(2079, 12, 31)},
        {"2712", JulianDate(2027, 12, 0)},
        {"27AB31", JulianDate(2027, 0, 31)},  // a damaged month counts no months
    };
    for (const Case& c : cases) EXPECT_EQ(JulianDateOfYymmdd(c.yymmdd), c.expected) << c.yymmdd;
    EXPECT_GT(JulianDateOfYymmdd("270101"), JulianDate(2026, 12, 22))
        << "an expiry next year lies after today";
}

}  // namespace
}  // namespace zorvane
