#include "dropfiles/julian_date.h"

#include <array>
#include <cstdint>

namespace zorvane {
namespace {

constexpr std::array<int32_t, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                      181, 212, 243, 273, 304, 334};

/// Dates of the users file have two-digit years; the BBS came after 1979.
constexpr int kFirstYearOf1900s = 80;

/// The value of two digit characters at `at`; 0 when either is missing or not a digit.
int PairValue(std::string_view text, size_t at) {
    if (at + 2 > text.size()) return 0;
    const char tens = text[at];
    const char ones = text[at + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
    return (tens - '0') * 10 + (ones - '0');
}

}  // namespace

uint16_t JulianDate(int year, int month, int day) {
    const int32_t years = (static_cast<int32_t>(year) - 1900) * 36525 / 100;
    const int32_t before = month >= 1 && month <= 12 ? kDaysBeforeMonth[month - 1] : 0;
    return static_cast<uint16_t>(static_cast<uint32_t>(years + before + day) & 0xFFFFu);
}

uint16_t JulianDateOfYymmdd(std::string_view yymmdd) {
    const int yy = PairValue(yymmdd, 0);
    const int month = PairValue(yymmdd, 2);
    const int day = PairValue(yymmdd, 4);
    if (yy == 0 && month == 0 && day == 0) return 0;
    const int year = yy >= kFirstYearOf1900s ? 1900 + yy : 2000 + yy;
    return JulianDate(year, month, day);
}

}  // namespace zorvane
