// The numeric value of a text: the leading decimal number, rounded, 0 when there is none.
#include "door/numeric_value.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvane {
namespace {

struct NumericCase {
    std::string text;
    i16 value;
};

class NumericValueTable : public testing::TestWithParam<NumericCase> {};

TEST_P(NumericValueTable, ReadsTheLeadingNumber) {
    EXPECT_EQ(NumericValue(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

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

}  // namespace
}  // namespace zorvane
