#include "door/numeric_value.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zorvane {
namespace {

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

size_t SkipDigits(std::string_view text, size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

}  // namespace

double LeadingNumber(std::string_view text) {
    size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return 0;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') {
        negative = text[at] == '-';
        ++at;
    }
    // The number: digits, then a fraction; at least one digit on either side of the point.
    const size_t start = at;
    const size_t wholeEnd = SkipDigits(text, start);
    size_t end = wholeEnd;
    bool anyDigit = end > start;
    if (end < text.size() && text[end] == '.') {
        const size_t fractionEnd = SkipDigits(text, end + 1);
        if (fractionEnd > end + 1) anyDigit = true;
        if (anyDigit) end = fractionEnd;
    }
    if (!anyDigit) return 0;

    // strtod rounds the digits exactly; the door never leaves the C locale, so the point is
    // '.'. (std::from_chars would do the same but links a locale loader into the program.)
    const std::string digits(text.substr(start, end - start));
    errno = 0;
    double magnitude = std::strtod(digits.c_str(), nullptr);
    if (errno == ERANGE) {
        // Too large, or so small that it underflows: only a non-zero whole part is large.
        const bool large =
            text.substr(start, wholeEnd - start).find_first_not_of('0') != std::string_view::npos;
        magnitude = large ? INFINITY : 0;
    }
    return std::nearbyint(negative ? -magnitude : magnitude);
}

i16 NumericValue(std::string_view text) {
    const double value = LeadingNumber(text);
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<i16>(value);
}

}  // namespace zorvane
