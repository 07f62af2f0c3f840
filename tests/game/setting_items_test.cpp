// The item reader of the configuration's game lines, the prize-status files and the lock-out
// list: table cases of lines in and items out.
#include "game/setting_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/failure.h"
#include "support/failure_number.h"

namespace zorvane {
namespace {

using ItemLines = std::vector<std::string>;

// Builds a reader standing at the start of the given lines. The source text matters to the
// past-the-end test, which looks for it in the failure's detail.
ItemReader ReaderOf(ItemLines lines) {
    ItemReader reader;
    reader.lines = std::move(lines);
    reader.source = "test lines";
    return reader;
}

// Every item, read until the reader says the end has been reached.
ItemLines AllItems(ItemLines lines) {
    // The end is tested before each read because reading past it raises failure 62. The loop
    // therefore also checks that AtEndOfItems stays false while an empty item is still due, as
    // after the comma in "a,".
    ItemReader reader = ReaderOf(std::move(lines));
    ItemLines items;
    while (!AtEndOfItems(reader)) items.push_back(ReadItem(reader));
    return items;
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct ItemCase {
    const char* name;
    ItemLines lines;
    ItemLines items;
};

class ItemTable : public testing::TestWithParam<ItemCase> {};

// Comparing whole lists catches a missing or surplus item as well as a wrong one.
TEST_P(ItemTable, ReadsTheItemsInSequence) {
    const ItemCase& c = GetParam();
    EXPECT_EQ(AllItems(c.lines), c.items);
}

// A comma promises another item, while a line end merely closes the current one: "a," gives "a"
// and "", but "abc" gives one item. In "\"q\" tail, next" the closing quote ends the item, " tail"
// is dropped up to the comma, and "next" loses its leading blank. An empty line still counts as
// one empty item; only an empty list of lines gives none.
INSTANTIATE_TEST_SUITE_P(
    Items, ItemTable,
    testing::Values(
        ItemCase{"OneItem", {"abc"}, {"abc"}},
        ItemCase{"LeadingBlanksSkipped", {"   abc"}, {"abc"}},
        ItemCase{"TrailingBlanksDropped", {"10 minutes  "}, {"10 minutes"}},
        ItemCase{"InnerBlanksKept", {"  A  free  call "}, {"A  free  call"}},
        ItemCase{"CommaSplitsALine", {"a,b,c"}, {"a", "b", "c"}},
        ItemCase{"BlanksAroundCommas", {"a , b"}, {"a", "b"}},
        ItemCase{"QuotedItemHoldsCommas", {"\"a,b\",c"}, {"a,b", "c"}},
        ItemCase{"QuotedItemKeepsItsBlanks", {"  \"  padded, kept  \"  "}, {"  padded, kept  "}},
        ItemCase{"TextAfterTheClosingQuoteDropped", {"\"q\" tail, next"}, {"q", "next"}},
        ItemCase{
            "QuoteWithoutItsPartnerRunsToTheLineEnd", {"\"open, no close"}, {"open, no close"}},
        ItemCase{"EmptyQuotedItem", {"\"\""}, {""}},
        ItemCase{"QuoteInsideAnItemIsPlain", {"ab\"c,d"}, {"ab\"c", "d"}},
        ItemCase{"EmptyItemBeforeAComma", {",b"}, {"", "b"}},
        ItemCase{"TrailingCommaEndsAnEmptyItem", {"a,"}, {"a", ""}},
        ItemCase{"TwoCommasHoldAnEmptyItem", {"a,,b"}, {"a", "", "b"}},
        ItemCase{"EmptyLineIsAnEmptyItem", {"a", "", "b"}, {"a", "", "b"}},
        ItemCase{"BlankLineIsAnEmptyItem", {"   "}, {""}},
        ItemCase{"ItemsRunAcrossLines",
                 {"1, 2", "three", "\"four, five\""},
                 {"1", "2", "three", "four, five"}},
        ItemCase{
            "UnquotedNameWithACommaSpills", {"Won by |Smith, John|"}, {"Won by |Smith", "John|"}},
        ItemCase{"NoLinesNoItems", {}, {}}),
    [](const testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

struct ItemNumberCase {
    const char* name;
    const char* item;
    int value;
};

class NumberTable : public testing::TestWithParam<ItemNumberCase> {};

// The quotes in the message make leading and trailing blanks visible when a case fails.
TEST_P(NumberTable, TakesTheNumberAtTheStart) {
    const ItemNumberCase& c = GetParam();
    EXPECT_EQ(WholeNumberOf(c.item), c.value) << '"' << c.item << '"';
}

// Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.51 is past the half
// and gives 3. The range applies after rounding, so -32768.5 becomes -32768 and is accepted.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberTable,
    testing::Values(
        ItemNumberCase{"Plain", "5", 5}, ItemNumberCase{"Negative", "-5", -5},
        ItemNumberCase{"PlusSign", "+7", 7}, ItemNumberCase{"LeadingBlanks", "   12", 12},
        ItemNumberCase{"LeadingZeros", "007", 7}, ItemNumberCase{"TrailingWords", "12 minutes", 12},
        ItemNumberCase{"TrailingLetters", "12abc", 12}, ItemNumberCase{"StopsAtAComma", "1,000", 1},
        ItemNumberCase{"NoNumber", "abc", 0}, ItemNumberCase{"Empty", "", 0},
        ItemNumberCase{"SignAlone", "-", 0}, ItemNumberCase{"BlankAfterSign", "- 5", 0},
        ItemNumberCase{"Largest", "32767", 32767}, ItemNumberCase{"Smallest", "-32768", -32768},
        ItemNumberCase{"FractionRoundsDown", "2.4", 2},
        ItemNumberCase{"FractionRoundsUp", "2.6", 3}, ItemNumberCase{"HalfToEvenDown", "2.5", 2},
        ItemNumberCase{"HalfToEvenUp", "3.5", 4}, ItemNumberCase{"OverHalf", "2.51", 3},
        ItemNumberCase{"NegativeHalf", "-2.5", -2},
        ItemNumberCase{"NegativeRoundsAway", "-3.7", -4}, ItemNumberCase{"PointFirst", ".6", 1},
        ItemNumberCase{"PointAlone", "7.", 7},
        ItemNumberCase{"SmallestByRounding", "-32768.5", -32768}),
    [](const testing::TestParamInfo<ItemNumberCase>& info) {
        return std::string(info.param.name);
    });

class OverflowTable : public testing::TestWithParam<const char*> {};

// FAIL returns from the test rather than throwing a RuntimeFailure, so the handler below cannot
// swallow a missing failure.
TEST_P(OverflowTable, IsOverflowAtLocationZero) {
    try {
        WholeNumberOf(GetParam());
        FAIL() << "no failure for " << GetParam();
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.number, 6);
        EXPECT_EQ(failure.location, 0);
    }
}

// The fractions sit just beyond the accepted range once rounded: 32767.5 goes to the even 32768,
// and -32768.6 to -32769. The long digit strings exceed 32 and 64 bits, so they must not wrap back
// into range. Trailing words don't prevent the overflow.
INSTANTIATE_TEST_SUITE_P(Overflow, OverflowTable,
                         testing::Values("32768", "-32769", "32767.5", "-32768.6", "99999999999",
                                         "-99999999999999999999", "40000 minutes"));

// Each read consumes a whole item, not just its digits: " minutes" is gone before the quoted 3 is
// read.
TEST(ItemReaderTest, NumbersAreReadItemByItem) {
    ItemReader reader = ReaderOf({"5, -7", "  12 minutes", "\"3\""});
    EXPECT_EQ(ReadWholeNumber(reader), 5);
    EXPECT_EQ(ReadWholeNumber(reader), -7);
    EXPECT_EQ(ReadWholeNumber(reader), 12);
    EXPECT_EQ(ReadWholeNumber(reader), 3);
    EXPECT_TRUE(AtEndOfItems(reader));
}

TEST(ItemReaderTest, OverflowInTheDataIsSix) {
    ItemReader reader = ReaderOf({"32768"});
    EXPECT_EQ(test::FailureNumber([&] { ReadWholeNumber(reader); }), 6);
}

TEST(ItemReaderTest, ReadingPastTheEndIsInputPastEndAtLocationZero) {
    ItemReader reader = ReaderOf({"only"});
    EXPECT_EQ(ReadItem(reader), "only");
    EXPECT_TRUE(AtEndOfItems(reader));
    // Caught by hand because the location and detail are checked along with the number.
    try {
        ReadItem(reader);
        FAIL() << "read past the end";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.number, 62);
        EXPECT_EQ(failure.location, 0);
        EXPECT_NE(failure.detail.find("test lines"), std::string::npos) << failure.detail;
    }
}

// A missing item is a failure, unlike an empty one, whose text converts to 0.
TEST(ItemReaderTest, NumberPastTheEndIsInputPastEnd) {
    ItemReader reader = ReaderOf({});
    EXPECT_EQ(test::FailureNumber([&] { ReadWholeNumber(reader); }), 62);
}

TEST(ItemReaderTest, StartsWhereTheReaderStands) {
    ItemReader reader = ReaderOf({"door line", "another", "first, second"});
    // Lines count from zero, so 2 selects the third line and the two before it are never read.
    reader.line = 2;
    EXPECT_EQ(ReadItem(reader), "first");
    EXPECT_FALSE(AtEndOfItems(reader));
    EXPECT_EQ(ReadItem(reader), "second");
    EXPECT_TRUE(AtEndOfItems(reader));
}

}  // namespace
}  // namespace zorvane
