#pragma once
// Calendar arithmetic on the proleptic Gregorian calendar, done here rather than through the
// C library's UTC functions, which bring its whole time-zone machinery into the program.
#include <cstdint>

#include "platform/os/clock.h"

namespace zorvane {

/// Days from 1970-01-01 to the given date; a month outside 1..12 carries into the year and a
/// day outside the month into the months around it, as timegm() normalises them.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);

/// Seconds since 1970 of `t` counted as if it were UTC (milliseconds left out); every field out
/// of its range carries over.
int64_t SecondsFromCivil(const WallTime& t);

/// The date and time of day `seconds` after 1970-01-01 00:00:00, counted as UTC.
WallTime CivilFromSeconds(int64_t seconds);

/// 0 for Sunday .. 6 for Saturday, of the day `days` after 1970-01-01 (a Thursday).
int WeekdayFromDays(int64_t days);

bool IsLeapYear(int64_t year);

/// a / b rounded towards minus infinity (b > 0), so times before 1970 fall on the right day.
int64_t FloorDiv(int64_t a, int64_t b);

}  // namespace zorvane
