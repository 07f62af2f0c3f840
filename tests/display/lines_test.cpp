// Lines read back from the local console: their characters, ends, crossings and lengths.
#include "display/lines.h"

#include <gtest/gtest.h>

#include <string>

#include "display/output_engine.h"
#include "support/door_fixture.h"

namespace zorvane {
namespace {

// These are code page 437 box characters with values above 0x7F, so a plain char may hold them as
// negative numbers. The helpers below turn cells into char strings before comparing, while direct
// checks of a cell's ch use unsigned values such as 0xC4.
constexpr char kH = '\xC4';   // single horizontal
constexpr char kHH = '\xCD';  // double horizontal
constexpr char kV = '\xB3';   // single vertical
constexpr char kVV = '\xBA';  // double vertical

// Each test calls DrawLine with a set of named options, then reads the result back from two
// places: the console model, cell by cell, and Sent(), the bytes that went to the remote caller.
// Rows and columns count from 1 throughout.
class LinesTest : public test::DoorTest {
  protected:
    void SetUp() override { UseRemoteAnsiCaller(); }

    // Writes straight into the console model, past the door, so nothing is added to Sent() and the
    // session's tracked cursor stays put. The cast to uint8_t is needed because a frame character
    // held as a negative char would not fit the cell's unsigned field.
    void Put(int row, int col, char ch) {
        console.Model().Put(row, col, Cell{static_cast<uint8_t>(ch), 0x07});
    }
    // The characters of column `col` from `fromRow` to `toRow`.
    std::string Column(int col, int fromRow, int toRow) const {
        std::string text;
        for (int r = fromRow; r <= toRow; ++r)
            text += static_cast<char>(console.Model().At(r, col).ch);
        return text;
    }
    // Columns count from 1 and string positions from 0, hence col - 1: Chars(3, 10, 5) reads
    // positions 9 to 13, which are columns 10 to 14. Tests ask for a column more than the line
    // covers in order to see the blank beside its end.
    std::string Chars(int row, int col, int length) const {
        return ConsoleRow(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(length));
    }
};

TEST_F(LinesTest, ClaimScreenLineIsSeventyNineSingleHorizontalsInBrightCyan) {
    door.session.screen.cursorRow = 11;
    door.session.screen.cursorColumn = 40;
    // A length of 80 from column 1 would end in column 80, but the line is cut to 79 characters.
    // Colour 11 on the black background gives attribute 0x0B in the cells.
    DrawLine(door, {.row = 12, .col = 1, .length = 80, .direction = "H", .lineStyle = 1, .fg = 11});
    for (int c = 1; c <= 79; ++c) {
        EXPECT_EQ(console.Model().At(12, c).ch, 0xC4) << c;
        EXPECT_EQ(console.Model().At(12, c).attr, 0x0B) << c;
    }
    EXPECT_EQ(console.Model().At(12, 80).ch, ' ') << "a horizontal line never reaches column 80";
    // The rows above and below must stay blank, row 11 included, where the tracked cursor stood
    // when the line was drawn.
    EXPECT_EQ(ConsoleRow(11), std::string(80, ' '));
    EXPECT_EQ(ConsoleRow(13), std::string(80, ' '));
    // One position, one colour and 79 characters in a row, with no further sequence between them.
    // Colour 11 is 8 for bright plus 3 for cyan, which ANSI writes as 1 and 36.
    EXPECT_NE(Sent().find("\x1b[12;1f\x1b[1;36;40m" + std::string(79, kH)), std::string::npos)
        << "the caller gets the line in one piece";
}

TEST_F(LinesTest, CrossingsTurnIntoJunctions) {
    struct Case {
        std::string direction;
        i16 lineStyle;
        char shown;     // the frame character already on the console
        char expected;  // what the line draws there
    };
    // The result depends on the line's direction, its style and the character already there. A
    // single horizontal over a double vertical gives 0xD7, while a double horizontal over a single
    // vertical gives 0xD8. The last row holds characters that form no crossing, a line of the same
    // direction or ordinary text, and these are simply replaced by the line's body.
    const Case kCases[] = {
        {"H", 1, kVV, '\xD7'}, {"H", 1, kV, '\xC5'}, {"H", 2, kVV, '\xCE'}, {"H", 2, kV, '\xD8'},
        {"V", 1, kHH, '\xD8'}, {"V", 1, kH, '\xC5'}, {"V", 2, kHH, '\xCE'}, {"V", 2, kH, '\xD7'},
        {"H", 1, kH, kH},      {"H", 2, 'x', kHH},   {"V", 1, kV, kV},      {"V", 2, '#', kVV},
    };
    for (const Case& c : kCases) {
        // The console must be blank again before the next case, or the line would meet what the
        // previous case left behind.
        console.Model().ClearWindow();
        const bool horizontal = c.direction == "H";
        // Puts the character in the path of the line: at row 5, column 8 for a horizontal one, at
        // row 8, column 5 for a vertical one.
        Put(horizontal ? 5 : 8, horizontal ? 8 : 5, c.shown);
        DrawLine(door, {.row = 5,
                        .col = 5,
                        .length = 6,
                        .direction = c.direction,
                        .lineStyle = c.lineStyle,
                        .fg = 7});
        const std::string drawn = horizontal ? Chars(5, 5, 6) : Column(5, 5, 10);
        const char body =
            horizontal ? (c.lineStyle == 2 ? kHH : kH) : (c.lineStyle == 2 ? kVV : kV);
        std::string expected(6, body);
        // The line starts at 5 and the crossing lies at 8, so it is character 3 counted from 0.
        // The other five, both ends included, must be the plain body, as no joinStyle is given.
        expected[3] = c.expected;
        // The shown character is printed as a number from 0 to 255, since the raw byte would be
        // unreadable in a failure message.
        EXPECT_EQ(drawn, expected)
            << c.direction << c.lineStyle << " over " << int(static_cast<uint8_t>(c.shown));
    }
}

TEST_F(LinesTest, EndsFollowTheFrameTheyMeet) {
    struct Case {
        i16 joinStyle;
        i16 lineStyle;
        std::string horizontal;  // body, left end, right end
        std::string vertical;    // body, top end, bottom end
    };
    const Case kCases[] = {
        {0, 1, "\xC4\xC4\xC4", "\xB3\xB3\xB3"}, {0, 7, "\xC4\xC4\xC4", "\xB3\xB3\xB3"},
        {0, 2, "\xCD\xCD\xCD", "\xBA\xBA\xBA"}, {1, 2, "\xCD\xC6\xB5", "\xBA\xD2\xD0"},
        {2, 1, "\xC4\xC7\xB6", "\xB3\xD1\xCF"}, {2, 2, "\xCD\xCC\xB9", "\xBA\xCB\xCA"},
        {1, 1, "\xC4\xC3\xB4", "\xB3\xC2\xC1"}, {5, 2, "\xC4\xC3\xB4", "\xB3\xC2\xC1"},
    };
    for (const Case& c : kCases) {
        console.Model().ClearWindow();
        DrawLine(door, {.row = 3,
                        .col = 10,
                        .length = 4,
                        .direction = "H",
                        .joinStyle = c.joinStyle,
                        .lineStyle = c.lineStyle,
                        .fg = 7});
        const std::string& h = c.horizontal;
        EXPECT_EQ(Chars(3, 10, 5), (std::string{h[1], h[0], h[0], h[2], ' '}))
            << "join " << c.joinStyle << " line " << c.lineStyle;
        // The vertical line runs down column 30 from row 6 to row 9, clear of the horizontal one
        // in row 3, so both fit on the same cleared console without crossing.
        DrawLine(door, {.row = 6,
                        .col = 30,
                        .length = 4,
                        .direction = "V",
                        .joinStyle = c.joinStyle,
                        .lineStyle = c.lineStyle,
                        .fg = 7});
        const std::string& v = c.vertical;
        EXPECT_EQ(Column(30, 6, 10), (std::string{v[1], v[0], v[0], v[2], ' '}))
            << "join " << c.joinStyle << " line " << c.lineStyle;
    }
}

TEST_F(LinesTest, SmallLetterVDrawsAVerticalLineOneCharacterAtATime) {
    DrawLine(
        door,
        {.row = 4, .col = 7, .length = 3, .direction = "v", .lineStyle = 2, .fg = 14, .bg = 1});
    // Rows 3 to 7 are read for a line on rows 4 to 6, so the blanks at both ends show that it
    // neither starts early nor runs on.
    EXPECT_EQ(Column(7, 3, 7), std::string(" ") + kVV + kVV + kVV + " ");
    // The background fills the high half of the attribute and the colour the low half: 1 and 14
    // give 0x1E.
    EXPECT_EQ(console.Model().At(5, 7).attr, 0x1E);
    EXPECT_EQ(console.Model().At(5, 8).ch, ' ');
    EXPECT_NE(Sent().find("\x1b[5;7f"), std::string::npos) << "each character placed on its own";
}

// A direction other than H or V puts nothing at the asked position. The message goes to the row
// below the tracked cursor instead, so row 6 here leads to row 7.
TEST_F(LinesTest, OtherDirectionOnlyShowsTheErrorLine) {
    door.session.screen.cursorRow = 6;
    door.session.screen.cursorColumn = 1;
    DrawLine(door, {.row = 2, .col = 2, .length = 10, .direction = "X", .lineStyle = 1, .fg = 7});
    const std::string message = "Invalid Direction! Must be H or V string variable.";
    EXPECT_EQ(ConsoleRow(2), std::string(80, ' ')) << "no line is drawn";
    // The message has 50 characters, and 40 less half of that is column 15.
    EXPECT_EQ(Chars(7, 15, static_cast<int>(message.size())), message)
        << "centred on the next line";
    // Column 20 lies inside the message, which covers columns 15 to 64. The masks below test the
    // colour in the low four bits and the blink bit 0x80 apart, leaving the background out.
    const uint8_t attr = console.Model().At(7, 20).attr;
    EXPECT_EQ(attr & 0x0F, 0x0C) << "bright red";
    EXPECT_NE(attr & 0x80, 0) << "blinking";
    EXPECT_NE(Sent().find(message), std::string::npos);
}

TEST_F(LinesTest, LengthsAreKeptOnTheDoorsScreen) {
    // Asked to start at row 22 with length 5: one character, row 23 stays free.
    DrawLine(door, {.row = 22, .col = 40, .length = 5, .direction = "V", .lineStyle = 1, .fg = 7});
    // Row 22 is the last one a line may use, so four of the five characters are dropped. The
    // minimum length of 2 seen below does not push the line on to row 23.
    EXPECT_EQ(Column(40, 21, 23), std::string(" ") + kV + " ");
    // Length below 2 becomes 2.
    DrawLine(door, {.row = 3, .col = 5, .length = 1, .direction = "H", .lineStyle = 1, .fg = 7});
    EXPECT_EQ(Chars(3, 4, 4), std::string(" ") + kH + kH + " ");
    // From column 70 with length 20: ends in column 79.
    DrawLine(door, {.row = 4, .col = 70, .length = 20, .direction = "H", .lineStyle = 2, .fg = 7});
    // Columns 70 to 79 hold ten characters; with the blanks in columns 69 and 80 that makes the
    // twelve read here.
    EXPECT_EQ(Chars(4, 69, 12), " " + std::string(10, kHH) + " ");
    // A row past 22 is drawn on row 22.
    DrawLine(door, {.row = 30, .col = 1, .length = 3, .direction = "H", .lineStyle = 1, .fg = 7});
    EXPECT_EQ(Chars(22, 1, 4), std::string(3, kH) + " ");
}

TEST_F(LinesTest, CursorGoesBackWhereItWas) {
    // Q takes the error path, so the cursor must return after the message just as it does after a
    // drawn line.
    for (const std::string direction : {"H", "V", "Q"}) {
        door.session.screen.cursorRow = 7;
        door.session.screen.cursorColumn = 33;
        DrawLine(door, {.row = 15,
                        .col = 10,
                        .length = 8,
                        .direction = direction,
                        .joinStyle = 1,
                        .lineStyle = 1,
                        .fg = 7});
        EXPECT_EQ(door.session.screen.cursorRow, 7) << direction;
        EXPECT_EQ(door.session.screen.cursorColumn, 33) << direction;
        // The test sets only the session's cursor, so the console can stand at row 7, column 33
        // only because DrawLine moved it there.
        EXPECT_EQ(console.Model().CursorRow(), 7) << direction;
        EXPECT_EQ(console.Model().CursorColumn(), 33) << direction;
        // Going home sends the position, then bright white and a reset with no text between.
        // Sent() keeps growing over the three rounds, so just its tail is compared.
        const std::string home = "\x1b[7;33f\x1b[1;37;40m\x1b[0m";
        EXPECT_EQ(Sent().substr(Sent().size() - home.size()), home) << direction;
    }
}

// The crossing is found in the console model, which keeps following the caller's screen while the
// SysOp's display is off. If it stopped doing so, the line would be drawn as if column 40 were
// empty.
TEST_F(LinesTest, JunctionsComeFromTheCallersScreenWithTheDisplayOff) {
    door.session.screen.displayOn = 0;
    // A frame the caller was sent with the SysOp's display off, then a line across it.
    ShowText(door, std::string(1, kVV), {.fg = 7, .row = 8, .col = 40});
    // Drops the bytes of the frame character, so that what is searched below comes from DrawLine
    // alone.
    line->ClearSent();
    DrawLine(door, {.row = 8, .col = 30, .length = 20, .direction = "H", .lineStyle = 1, .fg = 11});
    EXPECT_EQ(console.Model().At(8, 40).ch, 0xD7) << "single line across a double vertical";
    // The line covers columns 30 to 49. Ten characters come before the frame at column 40 and nine
    // after it, and the junction goes out in the same run.
    EXPECT_NE(Sent().find(std::string(10, kH) + '\xD7' + std::string(9, kH)), std::string::npos)
        << "the caller gets the junction too: " << testing::PrintToString(Sent());
}

}  // namespace
}  // namespace zorvane
