/*
 * Converts between calendar fields and counts of days or seconds from 1970. Both directions work
 * in 400-year eras of 146097 days. Floor division keeps the remainders non-negative before 1970.
 */
#include "platform/os/civil_time.h"

namespace zorvane {

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // Division truncates towards zero, so -1 / 86400 gives 0 and is lowered to -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool IsLeapYear(int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The days-from-civil algorithm on a year that starts on 1 March, so the leap day comes last.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Month 14 of 2023 becomes month 2 of 2024; the year goes first because the next line changes
    // month.
    year += FloorDiv(month - 1, 12);
    month -= FloorDiv(month - 1, 12) * 12;
    if (month <= 2) --year;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;                                     // 0..399
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;  // 0..365
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the days from 0000-03-01 to 1970-01-01; adding day last lets any value carry.
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

int64_t SecondsFromCivil(const WallTime& t) {
    return DaysFromCivil(t.year, t.month, 1) * 86400 + (int64_t{t.day} - 1) * 86400 +
           int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
}

WallTime CivilFromSeconds(int64_t seconds) {
    const int64_t days = FloorDiv(seconds, 86400);
    const int64_t inDay = seconds - days * 86400;
    const int64_t shifted = days + 719468;
    const int64_t era = FloorDiv(shifted, 146097);
    const int64_t dayOfEra = shifted - era * 146097;
    // Takes out the leap days before dividing: day 1460, the first 29 February, gives 1459 / 365 =
    // 3, still the fourth year.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // 0 = March
    WallTime t;
    t.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    t.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(inDay / 3600);
    t.minute = static_cast<int>(inDay / 60 % 60);
    t.second = static_cast<int>(inDay % 60);
    return t;
}

int WeekdayFromDays(int64_t days) {
    // Day 0 is a Thursday, hence the 4; day -5 gives -1, then 6.
    const int64_t weekday = (days + 4) % 7;
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

}  // namespace zorvane
