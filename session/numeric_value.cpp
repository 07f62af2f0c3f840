#include "session/numeric_value.h"

#include <algorithm>
#include <cstdint>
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

constexpr uint64_t kTwoTo53 = uint64_t{1} << 53;

// Compares two fractions given as their digits after the point.
int CompareFractions(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const char da = i < a.size() ? a[i] : '0';
        const char db = i < b.size() ? b[i] : '0';
        if (da != db) return da < db ? -1 : 1;
    }
    return 0;
}

// The digits after the point of |0.f - 0.5|.
std::string DistanceFromHalf(std::string_view fraction) {
    std::string digits(fraction.empty() ? "0" : fraction);
    if (digits[0] >= '5') {
        digits[0] = static_cast<char>(digits[0] - 5);
        return digits;
    }
    // 0.5 - 0.f, digit by digit from the right.
    std::string half(digits.size(), '0');
    half[0] = '5';
    int borrow = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        int v = (half[i] - '0') - (digits[i] - '0') - borrow;
        borrow = v < 0 ? 1 : 0;
        digits[i] = static_cast<char>('0' + v + borrow * 10);
    }
    return digits;
}

// The digits after the point of 2^-m (exactly m of them).
std::string NegativePowerOfTwo(int m) {
    std::string digits(static_cast<size_t>(m), '0');
    // 2^-m = 5^m / 10^m: build 5^m in decimal, right-aligned.
    digits.back() = '1';
    for (int i = 0; i < m; ++i) {
        int carry = 0;
        for (size_t j = digits.size(); j-- > 0;) {
            const int v = (digits[j] - '0') * 5 + carry;
            digits[j] = static_cast<char>('0' + v % 10);
            carry = v / 10;
        }
    }
    return digits;
}

// w + 0.f rounded to the nearest whole number exactly as the nearest double to it would round
// (halves to the even neighbour): a fraction within half a unit of the double's last place
// of one half is that half.
uint64_t RoundLikeDouble(uint64_t whole, std::string_view fraction) {
    if (fraction.find_first_not_of('0') == std::string_view::npos) return whole;
    const int half = CompareFractions(fraction, "5");
    uint64_t exact = half < 0 ? whole : half > 0 ? whole + 1 : whole + (whole & 1);
    if (whole >= (kTwoTo53 >> 1)) return exact;  // no fraction survives in a double there
    // The binary exponent of the number, where it could be near whole + 1/2.
    int exponent;
    if (whole > 0) {
        exponent = 63 - __builtin_clzll(whole);
    } else if (half >= 0) {
        exponent = -1;
    } else if (CompareFractions(fraction, "25") >= 0) {
        exponent = -2;
    } else {
        return exact;
    }
    const int m = 53 - exponent;  // half a unit in the last place is 2^-m
    // 2^-m has floor(m log10 2) zeros after the point; a distance with fewer is larger, one
    // with more is smaller, and only the same count needs the digits of the power.
    const std::string distance = DistanceFromHalf(fraction);
    const size_t zeros = std::min(distance.find_first_not_of('0'), distance.size());
    const auto powerZeros = static_cast<size_t>(m * 0.30102999566398120);
    const int near = zeros < powerZeros   ? 1
                     : zeros > powerZeros ? -1
                                          : CompareFractions(distance, NegativePowerOfTwo(m));
    // Exactly half a unit away rounds to the even double: whole + 1/2 is even unless the
    // number has only one bit to spare for the half.
    if (near < 0 || (near == 0 && exponent <= 50)) return whole + (whole & 1);
    return exact;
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
    std::string_view fraction;
    if (end < text.size() && text[end] == '.') {
        const size_t fractionEnd = SkipDigits(text, end + 1);
        if (fractionEnd > end + 1) anyDigit = true;
        if (anyDigit) {
            fraction = text.substr(end + 1, fractionEnd - end - 1);
            end = fractionEnd;
        }
    }
    if (!anyDigit) return 0;

    // The value the nearest double would round to, worked out on the digits themselves (the
    // C library's decimal parser is a large part of a static program). Past 2^53 only the
    // size of the number counts to any reader: it is far beyond every field.
    double magnitude = 0;
    uint64_t whole = 0;
    bool large = false;
    for (size_t i = start; i < wholeEnd; ++i) {
        const int digit = text[i] - '0';
        if (!large && whole < kTwoTo53) {
            whole = whole * 10 + static_cast<uint64_t>(digit);
            magnitude = static_cast<double>(whole);
        } else {
            large = true;
            magnitude = magnitude * 10 + digit;
        }
    }
    if (!large && whole < kTwoTo53) {
        magnitude = static_cast<double>(RoundLikeDouble(whole, fraction));
    }
    return negative ? -magnitude : magnitude;
}

i16 NumericValue(std::string_view text) {
    const double value = LeadingNumber(text);
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<i16>(value);
}

}  // namespace zorvane
