#pragma once
// The day numbers of the PCBoard files: days counted from the end of 1899 with a year of
// 365.25 days and no leap day, as the BBS itself counts them in USERS.SYS.
#include <cstdint>
#include <string_view>

namespace zorvane {

/// The day number of a date: the whole part of (year - 1900) x 365.25, plus the days of the
/// months before `month` in a common year, plus `day`; kept to its low 16 bits. A month outside
/// 1 to 12 counts no days before it. 1 January 1900 is 1, 1 January 1902 is 731.
uint16_t JulianDate(int year, int month, int day);

/// The day number of a users-file date of six digits, year, month and day (YYMMDD). Years 80
/// to 99 are 1980 to 1999 and 00 to 79 are 2000 to 2079, so a date after 1999 is counted in
/// its own century like today's date; a date of all zeros (no date) is 0. Characters that are
/// not digits count as a value of 0 for their pair.
uint16_t JulianDateOfYymmdd(std::string_view yymmdd);

}  // namespace zorvane
