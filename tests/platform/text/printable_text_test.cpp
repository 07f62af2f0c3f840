// Text from outside made safe for a terminal: control characters never come out raw.
#include "platform/text/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvane {
namespace {

struct PrintableCase {
    std::string in;
    std::string out;
};

TEST(PrintableText, ControlCharactersAreReplacedAndTheRestKept) {
    const PrintableCase cases[] = {
        {"Ann Lindqvist", "Ann Lindqvist"},
        {"J\xc3\xb6rg \xe2\x94\x80", "J\xc3\xb6rg \xe2\x94\x80"},  // UTF-8 stays
        {"\x1b]0;t\x07", "\u2190]0;t\u2022"},                      // C0: the PC's glyphs
        {"a\tb\r\n", "a\u25cbb\u266a\u25d9"},
        {std::string("a\0b", 3), "a b"},  // NUL shows as a blank, as on the PC
        {"\x7f", "\u2302"},
        {"\xc2\x9b"
         "2J",
         "?2J"},  // C1 CSI written as UTF-8
        {"\x9b"
         "2J",
         "?2J"},                  // C1 CSI as a lone byte
        {"\xc0\xaf", "??"},       // an overlong form
        {"\xed\xa0\x80", "???"},  // a surrogate
        {"\xe2\x94", "??"},       // cut short
    };
    for (const PrintableCase& c : cases) EXPECT_EQ(PrintableText(c.in), c.out) << c.in;
}

TEST(PrintableText, WidthCountsCharactersNotBytes) {
    EXPECT_EQ(PrintedWidth("J\xc3\xb6rg"), 4u);
    EXPECT_EQ(PrintedWidth(PrintableText("\x1b[2J")), 4u);
}

}  // namespace
}  // namespace zorvane
