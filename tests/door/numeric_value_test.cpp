// The numeric value of a text: the leading decimal number, rounded, 0 when there is none.
#include "session/numeric_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace zorvane {
namespace {

// The text is a std::string so that cases can be built at run time, such as 400 nines; the i16
// value is what makes the clamped cases necessary.
struct NumericCase {
    std::string text;
    i16 value;
};

class NumericValueTable : public testing::TestWithParam<NumericCase> {};

// The quotes in the failure message make leading and trailing blanks visible.
TEST_P(NumericValueTable, ReadsTheLeadingNumber) {
    EXPECT_EQ(NumericValue(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Values outside i16 stop at
// 32767 or -32768, even 400 nines, which are too large for a double. Leading blanks are skipped,
// but a blank after the sign leaves no number, so "- 5" gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumericValueTable,
    testing::Values(NumericCase{"5", 5}, NumericCase{"10", 10}, NumericCase{"   42", 42},
                    NumericCase{"FD", 0}, NumericCase{"", 0}, NumericCase{"   ", 0},
                    NumericCase{"COM2", 0}, NumericCase{"2 ", 2}, NumericCase{"1 2", 1},
                    NumericCase{"19200 BPS", 19200}, NumericCase{"2.6", 3}, NumericCase{"2.4", 2},
                    NumericCase{"-2.6", -3}, NumericCase{"+7", 7}, NumericCase{"-", 0},
                    NumericCase{"- 5", 0}, NumericCase{".6", 1}, NumericCase{"7.", 7},
                    NumericCase{".", 0}, NumericCase{"2.5", 2}, NumericCase{"3.5", 4},
                    NumericCase{"007", 7}, NumericCase{"1.2.3", 1}, NumericCase{"32767", 32767},
                    NumericCase{"99999", 32767}, NumericCase{"-99999", -32768},
                    NumericCase{std::string(400, '9'), 32767},
                    NumericCase{"0." + std::string(400, '0') + "1", 0}));

// The number is read as the nearest double to it, rounded to a whole number. The C library's
// parser is the oracle: every text near a half, where the double's rounding decides, must come
// out the same.
double ThroughTheLibrary(const std::string& text) {
    // Rounding happens twice, first to a double and then to a whole number, with ties to even in
    // the default rounding mode. So 3.4999999999999999 becomes 3.5 and then 4, although the
    // decimal itself lies below the half.
    return std::nearbyint(std::strtod(text.c_str(), nullptr));
}

// The fixed texts come first, then generated ones are added to the same list, and one loop
// compares them all with the oracle. Among the fixed ones,
// 1.49999999999999988897769753748434595763683319091796875 lies exactly midway between 1.5 and the
// double below it; a last digit of 4 instead of 5 changes the result from 2 to 1.
TEST(LeadingNumber, RoundsAsTheNearestDoubleWouldNearEveryHalf) {
    std::vector<std::string> texts = {"0.5",
                                      "1.5",
                                      "2.5",
                                      "0.49999999999999999",
                                      "0.4999999999999999",
                                      "0.500000000000000001",
                                      "2.4999999999999999",
                                      "2.49999999999999999999",
                                      "2.50000000000000000001",
                                      "3.4999999999999997",
                                      "3.49999999999999978",
                                      "4503599627370495.5",
                                      "4503599627370494.5",
                                      "4503599627370495.4999999",
                                      "2251799813685247.5",
                                      "2251799813685247.49999999",
                                      "2251799813685246.75",
                                      "9007199254740991",
                                      "0.49999999999999997224442438437108648940920829772949218750",
                                      "0.49999999999999997224442438437108648940920829772949218751",
                                      "0.49999999999999997224442438437108648940920829772949218749",
                                      "1.49999999999999988897769753748434595763683319091796875",
                                      "1.49999999999999988897769753748434595763683319091796876",
                                      "1.49999999999999988897769753748434595763683319091796874",
                                      "2147483647.4999999999",
                                      "2147483647.49999999",
                                      "-2.5",
                                      "-3.4999999999999999",
                                      "0.25",
                                      "0.2500000000000000000001",
                                      "0.7499999999999999999999"};
    // Whole numbers of every size with fractions a few units of the last place from a half.
    std::mt19937_64 random(12345);
    // Here bits is the length of the whole part. It stops at 52 because from 2^52 upwards a double
    // has no room for a half. The seed is constant, so a failing text comes back on the next run.
    for (int bits = 0; bits <= 52; ++bits) {
        for (int i = 0; i < 20; ++i) {
            // Keeps the top bits - 1 random bits. The guard matters for bits of 0 and 1, where the
            // shift would be 64 or more, which is undefined.
            const uint64_t low = bits <= 1 ? 0 : random() >> (65 - bits);
            // Setting the top bit gives the number its exact length: for bits = 3, low is 0 to 3
            // and whole is 4 to 7. Zero is handled apart, since its shift count would be negative.
            const uint64_t whole = bits == 0 ? 0 : (uint64_t{1} << (bits - 1)) | low;
            const double half = static_cast<double>(whole) + 0.5;
            // Steps are in units of the last place of half: for 4.5 that unit is 2^-50. The sum is
            // itself rounded to a double, so a step of 0.5 may fall back onto the half.
            for (double step : {-2.0, -1.0, -0.5, 0.0, 0.5, 1.0, 2.0}) {
                // Large enough: at most 16 digits before the point, the point, 25 decimals and the
                // terminator make 43.
                char text[64];
                // Seventeen significant digits name the double; twenty-five go past it.
                const double near = half + step * std::ldexp(1.0, std::ilogb(half) - 52);
                std::snprintf(text, sizeof text, "%.25f", near);
                texts.push_back(text);
                std::snprintf(text, sizeof text, "%.17f", near);
                texts.push_back(text);
            }
        }
    }
    for (const std::string& text : texts) {
        // Compared without a tolerance, since both sides are already whole numbers.
        EXPECT_EQ(LeadingNumber(text), ThroughTheLibrary(text)) << text;
    }
}

// Unlike NumericValue, LeadingNumber does not clamp to i16.
TEST(LeadingNumber, KeepsTheSizeOfNumbersPastEveryField) {
    // This is 2^53 + 1, which no double can hold; the literal on the right is rounded to the same
    // neighbour, 9007199254740992.
    EXPECT_EQ(LeadingNumber("9007199254740993"), 9007199254740993.0);
    EXPECT_GT(LeadingNumber("123456789012345678901234567890"), 1e29);
    // 400 digits exceed the largest double, about 1.8e308, so the result is infinity with the sign
    // of the text.
    EXPECT_EQ(LeadingNumber(std::string(400, '9')), INFINITY);
    EXPECT_EQ(LeadingNumber("-" + std::string(400, '9')), -INFINITY);
}

}  // namespace
}  // namespace zorvane
