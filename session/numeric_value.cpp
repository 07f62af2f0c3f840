#include "session/numeric_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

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

    // The digits as the nearest double (from_chars rounds exactly and knows no locale), then
    // rounded to a whole number, halves to the even neighbour.
    double magnitude = 0;
    const std::from_chars_result read = std::from_chars(text.data() + start, text.data() + end,
                                                        magnitude, std::chars_format::fixed);
    if (read.ec == std::errc::result_out_of_range) {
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
