// Boxes read back cell by cell from the local console, and the caller's copy of them.
#include "display/boxes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/cp437.h"
#include "support/door_fixture.h"
#include "support/vterm_screen.h"

namespace zorvane {
namespace {

using test::AsUtf8;

class BoxesTest : public test::DoorTest {
  protected:
    void SetUp() override { UseRemoteAnsiCaller(); }

    // Fills the whole console with `ch` in `attr`.
    void FillConsole(uint8_t ch, uint8_t attr) {
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) console.Model().Put(r, c, Cell{ch, attr});
    }
    // Every cell of `text` from (row, col) holds that character in `attr`.
    void ExpectCells(int row, int col, std::string_view text, uint8_t attr) {
        for (size_t i = 0; i < text.size(); ++i) {
            const Cell cell = console.Model().At(row, col + static_cast<int>(i));
            EXPECT_EQ(cell.ch, static_cast<uint8_t>(text[i]))
                << "row " << row << " column " << col + i;
            EXPECT_EQ(cell.attr, attr) << "row " << row << " column " << col + i;
        }
    }
    // The characters from (row, col) on, `length` of them.
    std::string Chars(int row, int col, int length) const {
        return ConsoleRow(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(length));
    }
};

std::string Repeat(char ch, int n) {
    return std::string(static_cast<size_t>(n), ch);
}

TEST_F(BoxesTest, LockedOutBoxCellByCell) {
    DrawBox(door, {.top = 10,
                   .left = 10,
                   .bottom = 13,
                   .right = 70,
                   .style = 1,
                   .frameFg = 15,
                   .frameBg = 5,
                   .fillFg = 15,
                   .fillBg = 2,
                   .title = "LOCKED OUT",
                   .titleFg = 15,
                   .titleBg = 4});

    constexpr uint8_t kFrame = 0x5F;  // bright white on magenta
    constexpr uint8_t kTitle = 0x4F;  // bright white on red
    constexpr uint8_t kFill = 0x2F;   // bright white on green
    // Inner width 59; " LOCKED OUT " leaves 47 columns: 22 rules on the left, 23 on the right.
    ExpectCells(10, 10, "\xDA" + Repeat('\xC4', 22) + "\xB4", kFrame);
    ExpectCells(10, 34, " LOCKED OUT ", kTitle);
    ExpectCells(10, 46, "\xC3" + Repeat('\xC4', 23) + "\xBF", kFrame);
    for (int row : {11, 12}) {
        ExpectCells(row, 10, "\xB3", kFrame);
        ExpectCells(row, 11, Repeat(' ', 59), kFill);
        ExpectCells(row, 70, "\xB3", kFrame);
    }
    ExpectCells(13, 10, "\xC0" + Repeat('\xC4', 59) + "\xD9", kFrame);
    EXPECT_EQ(Chars(10, 1, 9), Repeat(' ', 9)) << "nothing left of the box";
    EXPECT_EQ(Chars(11, 71, 10), Repeat(' ', 10)) << "no shadow";
    EXPECT_EQ(ConsoleRow(14), Repeat(' ', 80)) << "no shadow";
    EXPECT_EQ(console.Model().Attribute(), kFill) << "the console is left in the fill colours";

    // The caller's terminal shows the same box.
    EXPECT_EQ(test::DescribeVtermDifferences(AsUtf8(Sent()), console.Model(), 23, 80), "");
}

TEST_F(BoxesTest, EveryStyleHasItsCharacters) {
    struct Case {
        i16 style;
        std::string chars;  // top-left, top-right, bottom-left, bottom-right, vertical,
                            // horizontal, left of title, right of title
    };
    const Case kCases[] = {
        {1, "\xDA\xBF\xC0\xD9\xB3\xC4\xB4\xC3"},
        {2, "\xC9\xBB\xC8\xBC\xBA\xCD\xB5\xC6"},
        {3, "\xD6\xB7\xD3\xBD\xBA\xC4\xB4\xC3"},
        {4, "\xD5\xB8\xD4\xBE\xB3\xCD\xB5\xC6"},
        {0, "        "},
        {7, "        "},
    };
    for (const Case& c : kCases) {
        FillConsole('x', 0x07);
        // Inner width 10 and the title "AB": two rules each side.
        DrawBox(door, {.top = 2,
                       .left = 5,
                       .bottom = 4,
                       .right = 16,
                       .style = c.style,
                       .frameFg = 14,
                       .frameBg = 1,
                       .title = "AB",
                       .titleFg = 15});
        const std::string& k = c.chars;
        const std::string top = {k[0], k[5], k[5], k[6], ' ',  'A',
                                 'B',  ' ',  k[7], k[5], k[5], k[1]};
        EXPECT_EQ(Chars(2, 5, 12), top) << "style " << c.style;
        EXPECT_EQ(Chars(3, 5, 12), k[4] + Repeat('x', 10) + k[4])
            << "style " << c.style << ": no fill leaves the inside as it was";
        EXPECT_EQ(Chars(4, 5, 12), k[2] + Repeat(k[5], 10) + k[3]) << "style " << c.style;
        EXPECT_EQ(console.Model().At(3, 5).attr, 0x1E) << "frame in yellow on blue";
    }
}

TEST_F(BoxesTest, TitleLengthRulesAndTheOddColumnOnTheRight) {
    struct Case {
        std::string title;
        std::string top;  // the top border, inner width 18
    };
    const std::string h = "\xC4";
    auto rules = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += h;
        return s;
    };
    const Case kCases[] = {
        // Exactly inner width - 4 characters: kept, no rule beside the title ends.
        {"ABCDEFGHIJKLMN", "\xDA\xB4 ABCDEFGHIJKLMN \xC3\xBF"},
        // One more: dropped, a plain border.
        {"ABCDEFGHIJKLMNO", "\xDA" + rules(18) + "\xBF"},
        // 13 spare columns: 5 rules on the left, the odd one on the right.
        {"ABC", "\xDA" + rules(5) + "\xB4 ABC \xC3" + rules(6) + "\xBF"},
        // 12 spare columns: 5 and 5.
        {"ABCD", "\xDA" + rules(5) + "\xB4 ABCD \xC3" + rules(5) + "\xBF"},
        // No title: a plain border.
        {"", "\xDA" + rules(18) + "\xBF"},
    };
    for (const Case& c : kCases) {
        FillConsole(' ', 0x07);
        DrawBox(door, {.top = 5,
                       .left = 1,
                       .bottom = 7,
                       .right = 20,
                       .style = 1,
                       .frameFg = 7,
                       .title = c.title,
                       .titleFg = 14});
        EXPECT_EQ(Chars(5, 1, 20), c.top) << "title \"" << c.title << "\"";
        EXPECT_EQ(console.Model().At(5, 21).ch, ' ') << "the border is 20 wide";
        EXPECT_EQ(Chars(7, 1, 20), "\xC0" + rules(18) + "\xD9");
    }
}

TEST_F(BoxesTest, ShadowRedrawsWhatIsThereDarker) {
    FillConsole('s', 0x1E);  // yellow on blue: the shadow's foreground is brown
    console.Model().Put(7, 12, Cell{'t', 0x0C});  // last cell of the bottom shadow row, bright red
    console.Model().Put(3, 12, Cell{'u', 0x17});  // last cell of a side stretch, white
    DrawBox(door, {.top = 2,
                   .left = 2,
                   .bottom = 6,
                   .right = 10,
                   .style = 2,
                   .frameFg = 15,
                   .frameBg = 1,
                   .fillFg = 15,
                   .fillBg = 1,
                   .fillChar = 177,
                   .shadowBg = 0,
                   .titleFg = 15,
                   .titleBg = 1});

    // Right of the inner rows and of the bottom border: two cells each.
    ExpectCells(3, 11, "su", 0x08);  // the last cell read is white, not bright: dark grey
    ExpectCells(4, 11, "ss", 0x06);
    ExpectCells(5, 11, "ss", 0x06);
    ExpectCells(6, 11, "ss", 0x06);
    // Below: from two columns right of the left border to two past the right one, in the
    // darkened colour of its last cell (bright red gives red).
    ExpectCells(7, 4, "sssssssst", 0x04);
    EXPECT_EQ(console.Model().At(7, 3).ch, 's');
    EXPECT_EQ(console.Model().At(7, 3).attr, 0x1E) << "the shadow starts two columns in";
    EXPECT_EQ(console.Model().At(2, 11).attr, 0x1E) << "no shadow beside the top border";
    EXPECT_EQ(console.Model().At(8, 4).attr, 0x1E);
    ExpectCells(3, 3, Repeat('\xB1', 7), 0x1F);  // filled with 177
}

TEST_F(BoxesTest, OnlyShadowColoursZeroToSevenDrawAShadow) {
    for (const i16 shadowBg : {i16{7}, i16{8}, i16{-1}}) {
        SCOPED_TRACE(shadowBg);
        FillConsole('s', 0x1E);
        DrawBox(door, {.top = 2,
                       .left = 2,
                       .bottom = 6,
                       .right = 10,
                       .style = 1,
                       .frameFg = 15,
                       .frameBg = 1,
                       .shadowBg = shadowBg,
                       .titleFg = 15,
                       .titleBg = 1});
        const uint8_t expected = shadowBg == 7 ? 0x76 : 0x1E;  // brown on white, or untouched
        for (int row = 3; row <= 6; ++row) ExpectCells(row, 11, "ss", expected);
        ExpectCells(7, 4, Repeat('s', 9), expected);
    }
}

TEST_F(BoxesTest, ShadowStopsAtTheScreenEdges) {
    FillConsole('s', 0x1E);
    // The right side in column 79: one shadow column; the bottom in row 23: no row below, the
    // status line stays as it is.
    DrawBox(door, {.top = 20,
                   .left = 60,
                   .bottom = 23,
                   .right = 79,
                   .style = 1,
                   .frameFg = 15,
                   .frameBg = 1,
                   .shadowBg = 2,
                   .titleFg = 15,
                   .titleBg = 1});
    ExpectCells(21, 80, "s", 0x26);  // yellow gives brown, on green
    ExpectCells(23, 80, "s", 0x26);
    EXPECT_EQ(ConsoleRow(24), Repeat('s', 80));
    EXPECT_EQ(console.Model().At(24, 70).attr, 0x1E);
    EXPECT_EQ(console.Model().At(23, 60).ch, 0xC0) << "the bottom border where it belongs";
}

}  // namespace
}  // namespace zorvane
