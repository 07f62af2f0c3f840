// The caller's bytes on their way to keys: escape sequences give no key, a lone ESC stays the
// ESC key, everything else comes out in order.
#include "platform/line/caller_key_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zorvane {
namespace {

struct FilterCase {
    const char* what;
    /// Bytes with the time they are read; the keys are taken at each time and at the end.
    std::vector<std::pair<int64_t, std::string>> input;
    std::string keys;
};

/// Feeds each piece at its time, takes keys after each, and takes the rest long after.
std::string KeysOf(const FilterCase& c, bool watchRip = false) {
    CallerKeyFilter filter;
    if (watchRip) filter.WatchForRipAnswer();
    std::string keys;
    int64_t last = 0;
    for (const auto& [atMs, bytes] : c.input) {
        for (char b : bytes) filter.Feed(static_cast<uint8_t>(b), atMs);
        for (int k = filter.Next(atMs); k >= 0; k = filter.Next(atMs)) keys += static_cast<char>(k);
        last = atMs;
    }
    const int64_t later = last + CallerKeyFilter::kLateTailMs;
    for (int k = filter.Next(later); k >= 0; k = filter.Next(later)) keys += static_cast<char>(k);
    EXPECT_FALSE(filter.Pending()) << c.what;
    return keys;
}

class FilterTable : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTable, GivesTheKeysThatCount) {
    EXPECT_EQ(KeysOf(GetParam()), GetParam().keys) << GetParam().what;
}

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
        FilterCase{"half a sequence, its tail late", {{0, "\x1b["}, {150, "3"}}, ""},
        FilterCase{"half a function key, its tail late", {{0, "\x1b[1"}, {100, "5~"}}, ""},
        FilterCase{"half a function key, its tail a second late",
                   {{0, "\x1b[1"}, {CallerKeyFilter::kLateTailMs, "5~"}},
                   "5~"},
        FilterCase{"half a sequence, then silence, then a key",
                   {{0, "\x1b["}, {CallerKeyFilter::kLateTailMs, "3"}},
                   "3"},
        FilterCase{"a lone ESC is the ESC key", {{0, "\x1b"}}, "\x1b"},
        FilterCase{"Alt and a digit (ESC 3)", {{0, "\x1b\x33"}}, ""},
        FilterCase{"Alt and a letter, then keys", {{0, "\x1bx"}, {50, "y"}}, "y"},
        FilterCase{"ESC, a pause, then a letter", {{0, "\x1b"}, {100, "x"}}, "\x1bx"},
        FilterCase{"ESC then Enter", {{0, "\x1b\r"}}, "\x1b\r"},
        FilterCase{"ESC ESC", {{0, "\x1b\x1b"}}, "\x1b\x1b"},
        FilterCase{"ESC before a sequence", {{0, "\x1b\x1b[A"}}, "\x1b"},
        FilterCase{"ESC, a pause, then the tail of PgUp", {{0, "\x1b"}, {100, "[5~"}}, "\x1b"},
        FilterCase{"ESC, then the tail of PgUp just inside the bound",
                   {{0, "\x1b"}, {CallerKeyFilter::kLateTailMs - 1, "[5~"}},
                   "\x1b"},
        FilterCase{"ESC, then a bracket after the bound",
                   {{0, "\x1b"}, {CallerKeyFilter::kLateTailMs, "[5~"}},
                   "\x1b[5~"},
        FilterCase{"ESC, a pause, then the tail of F1", {{0, "\x1b"}, {300, "OP"}}, "\x1b"},
        FilterCase{"ESC, a pause, then O and a letter no key ends with",
                   {{0, "\x1b"}, {300, "Ok"}},
                   "\x1bOk"},
        FilterCase{"ESC, a pause, then O alone", {{0, "\x1b"}, {300, "O"}}, "\x1bO"},
        FilterCase{"a pause, a key, then a bracket", {{0, "\x1b"}, {100, "x[5"}}, "\x1bx[5"},
        FilterCase{"a line end breaks a sequence off and counts", {{0, "\x1b[1\r"}}, "\r"},
        FilterCase{"a new ESC breaks a sequence off", {{0, "\x1b[1\x1b[B4"}}, "4"}));

TEST(CallerKeyFilter, PendingUntilTheBoundRunsOut) {
    CallerKeyFilter filter;
    filter.Feed('\x1b', 1000);
    EXPECT_EQ(filter.PendingUntilMs(), 1000 + CallerKeyFilter::kPartialPauseMs);
    filter.Feed('[', 1030);
    EXPECT_TRUE(filter.Pending());
    EXPECT_FALSE(filter.HasKey());
    EXPECT_EQ(filter.PendingUntilMs(), 1000 + CallerKeyFilter::kLateTailMs);
    EXPECT_EQ(filter.Next(1999), -1);
    EXPECT_TRUE(filter.Pending());
    EXPECT_EQ(filter.Next(2000), -1) << "half a sequence is dropped, not typed";
    EXPECT_FALSE(filter.Pending());
}

class RipWatchTable : public testing::TestWithParam<FilterCase> {};

TEST_P(RipWatchTable, TakesTheAnswerAndNothingElse) {
    EXPECT_EQ(KeysOf(GetParam(), true), GetParam().keys) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RipWatchTable,
    testing::Values(
        FilterCase{"the answer", {{0, "RIPSCRIP015400"}}, ""},
        FilterCase{"in lower case, then a key", {{0, "ripscrip015400n"}}, "n"},
        FilterCase{"in pieces", {{0, "RIP"}, {60, "SCRIP01"}, {120, "5400"}}, ""},
        FilterCase{"a key before it", {{0, "yRIPSCRIP015400"}}, "y"},
        FilterCase{"an R typed alone", {{0, "R"}}, "R"},
        FilterCase{"letters that begin like it", {{0, "RIPE"}}, "RIPE"},
        FilterCase{"R R", {{0, "RRIPSCRIP"}}, "R"},
        FilterCase{"its letters with a pause inside", {{0, "RIP"}, {100, "SCRIP"}}, "RIPSCRIP"},
        FilterCase{"seven digits: the last is a key", {{0, "RIPSCRIP0154007"}}, "7"},
        FilterCase{"a second answer is typing", {{0, "RIPSCRIP015400RIPSCRIP"}}, "RIPSCRIP"}));

TEST(CallerKeyFilter, TellsWhenTheRipAnswerCameOnce) {
    CallerKeyFilter filter;
    filter.WatchForRipAnswer();
    for (char b : std::string("RIPS")) filter.Feed(static_cast<uint8_t>(b), 10);
    EXPECT_FALSE(filter.TakeRipAnswer());
    for (char b : std::string("CRIP0154")) filter.Feed(static_cast<uint8_t>(b), 40);
    EXPECT_EQ(filter.TakeRipAnswer(), 40);
    EXPECT_FALSE(filter.TakeRipAnswer());
}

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
