// Blanks around texts.
#include "platform/text/text.h"

#include <gtest/gtest.h>

namespace zorvane {
namespace {

// Runs each text through SkipBlanks, which drops leading blanks only, and TrimBlanks, which drops
// them at both ends; inner blanks stay, and a text of nothing but blanks comes out empty.
TEST(TextTest, BlanksAreTakenFromTheEndsOnly) {
    struct Case {
        std::string_view text, skipped, trimmed;
    } cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {"  The Hub  ", "The Hub  ", "The Hub"},
        {"\tTab\t", "\tTab\t", "\tTab\t"},  // only blanks count
        {"x", "x", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SkipBlanks(c.text), c.skipped) << '"' << c.text << '"';
        EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace zorvane
