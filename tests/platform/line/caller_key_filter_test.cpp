// The caller's bytes on their way to keys: escape sequences give no key, a lone ESC stays the
// ESC key, everything else comes out in order.
#include "platform/line/caller_key_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zorvane {
namespace {

// One row of the table. `what` names the row in a failure message; `keys` is compared in full, so
// an empty string demands that the input gives no key.
struct FilterCase {
    const char* what;
    /// Bytes with the time they are read; the keys are taken at each time and at the end.
    std::vector<std::pair<int64_t, std::string>> input;
    std::string keys;
};

/// Feeds each piece at its time, takes keys after each, and takes the rest long after.
std::string KeysOf(const FilterCase& c) {
    CallerKeyFilter filter;
    std::string keys;
    int64_t last = 0;
    for (const auto& [atMs, bytes] : c.input) {
        for (char b : bytes) filter.Feed(static_cast<uint8_t>(b), atMs);
        // Next answers -1 when no key is ready, which ends the loop. An ESC that may still begin a
        // sequence stays in the filter, so the next piece can complete it.
        for (int k = filter.Next(atMs); k >= 0; k = filter.Next(atMs)) keys += static_cast<char>(k);
        last = atMs;
    }
    // The first moment at which an unfinished sequence counts as over. For the row with a lone ESC
    // at 0 and a pause of 100 ms, this asks at 100 and gets the ESC key.
    const int64_t later = last + CallerKeyFilter::kPartialPauseMs;
    for (int k = filter.Next(later); k >= 0; k = filter.Next(later)) keys += static_cast<char>(k);
    EXPECT_FALSE(filter.Pending()) << c.what;
    return keys;
}

class FilterTable : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTable, GivesTheKeysThatCount) {
    EXPECT_EQ(KeysOf(GetParam()), GetParam().keys) << GetParam().what;
}

// Where a row has a gap, KeysOf calls Feed for the late piece before any Next at that time, so
// Feed itself must notice that the pause has run out. With "\x1b[" at 0 and "3" at 150, the old
// half is dropped and 3 is a key; a gap of exactly 100 already counts as silence.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FilterTable,
    testing::Values(
        FilterCase{"plain keys", {{0, "3n\r\b"}}, "3n\r\b"},
        FilterCase{"Delete", {{0, "\x1b[3~"}}, ""},
        FilterCase{"PgUp and PgDn", {{0, "\x1b[5~\x1b[6~"}}, ""},
        FilterCase{"cursor keys", {{0, "\x1b[A\x1b[B\x1b[C\x1b[D"}}, ""},
        FilterCase{"application cursor keys", {{0, "\x1bOA\x1bOD"}}, ""},
        FilterCase{"F1-F4", {{0, "\x1bOP\x1bOQ\x1bOR\x1bOS"}}, ""},
        FilterCase{"F5", {{0, "\x1b[15~"}}, ""}, FilterCase{"Ctrl-Right", {{0, "\x1b[1;5C"}}, ""},
        FilterCase{"modified SS3 key", {{0, "\x1bO5P"}}, ""},
        FilterCase{"Linux console F1", {{0, "\x1b[[A"}}, ""},
        FilterCase{"rxvt shifted key", {{0, "\x1b[2$"}}, ""},
        FilterCase{
            "keys typed around sequences keep their order", {{0, "1\x1b[3~2\x1b[A3"}}, "123"},
        FilterCase{"a sequence in pieces", {{0, "\x1b"}, {40, "[1"}, {80, "5~"}}, ""},
        FilterCase{"half a sequence, then silence", {{0, "\x1b["}, {150, "3"}}, "3"},
        FilterCase{"half a function key, then silence", {{0, "\x1b[1"}, {100, "5~"}}, "5~"},
        FilterCase{"a lone ESC is the ESC key", {{0, "\x1b"}}, "\x1b"},
        FilterCase{"ESC then a letter", {{0, "\x1bx"}}, "\x1bx"},
        FilterCase{"ESC ESC", {{0, "\x1b\x1b"}}, "\x1b\x1b"},
        FilterCase{"ESC before a sequence", {{0, "\x1b\x1b[A"}}, "\x1b"},
        FilterCase{"ESC, silence, then a bracket", {{0, "\x1b"}, {100, "[A"}}, "\x1b[A"},
        FilterCase{"a line end breaks a sequence off and counts", {{0, "\x1b[1\r"}}, "\r"},
        FilterCase{"a new ESC breaks a sequence off", {{0, "\x1b[1\x1b[B4"}}, "4"}));

// Each byte restarts the pause: ESC at 1000 and the bracket at 1030 give a deadline of 1130, not
// 1100. At 1129 the half is still held.
TEST(CallerKeyFilter, PendingUntilThePauseRunsOut) {
    CallerKeyFilter filter;
    filter.Feed('\x1b', 1000);
    filter.Feed('[', 1030);
    EXPECT_TRUE(filter.Pending());
    EXPECT_FALSE(filter.HasKey());
    EXPECT_EQ(filter.PendingUntilMs(), 1030 + CallerKeyFilter::kPartialPauseMs);
    EXPECT_EQ(filter.Next(1129), -1);
    EXPECT_TRUE(filter.Pending());
    EXPECT_EQ(filter.Next(1130), -1) << "half a sequence is dropped, not typed";
    EXPECT_FALSE(filter.Pending());
}

// Once the ESC has been given out at 100, no trace of it remains, so a 7 fed at that same time is
// ready at once.
TEST(CallerKeyFilter, KeysAfterALoneEscapeWaitForItsPause) {
    CallerKeyFilter filter;
    filter.Feed('\x1b', 0);
    EXPECT_EQ(filter.Next(99), -1);
    EXPECT_EQ(filter.Next(100), 0x1b);
    filter.Feed('7', 100);
    EXPECT_TRUE(filter.HasKey());
    EXPECT_EQ(filter.Next(100), '7');
}

}  // namespace
}  // namespace zorvane
