// The byte streams the output engine sends for the program's texts.
#include "display/output_engine.h"

#include <gtest/gtest.h>

#include "support/ansi_sequences.h"
#include "support/door_fixture.h"

namespace zorvane {
namespace {

using test::ESC;
using test::kBrightCyan;
using test::kBrightWhite;
using test::kReset;
using test::kWhite;
using test::kYellow;

// Builds the cursor position sequence the engine is expected to send, ending in f rather than H.
// Row and column count from 1, as in the session's screen fields.
std::string At(int row, int col) {
    return ESC + "[" + std::to_string(row) + ";" + std::to_string(col) + "f";
}

// Tests here set the session's screen fields, call the engine and compare Sent() with a stream put
// together from the named sequences. Where one test runs several cases it calls ClearSent()
// between them, since Sent() otherwise keeps the earlier output.
class OutputEngineTest : public test::DoorTest {
  protected:
    void SetUp() override { UseRemoteAnsiCaller(); }
    // ShowText with the most common flags: no blink, no beep, no new line, not centred.
    void Show(std::string_view text, i16 fg, i16 row, i16 col, i16 colourCodes = 1) {
        ShowText(door, text, {.fg = fg, .row = row, .col = col, .colourCodes = colourCodes != 0});
    }
};

TEST_F(OutputEngineTest, BlinkingStretchInAPromptAndTheColumnAfterIt) {
    // The % makes the stretch blink and the pair of } marks it as bright white; none of the three
    // characters is shown. Blinking is sent as a second sequence after the colour, and the reset
    // at the end of the stretch is followed by the base colour again.
    Show("Press (%}ENTER}) to Continue", 7, 5, 20);
    EXPECT_EQ(Sent(), At(5, 20) + kWhite + "Press (" + kReset + kBrightWhite + ESC + "[5;37;40m" +
                          "ENTER" + kReset + kWhite + ") to Continue" + kReset);
    // The visible text has 25 characters, so the tracked column moves from 20 to 45. Counting the
    // three code characters would give 48.
    EXPECT_EQ(door.session.screen.cursorColumn, 45);
    EXPECT_EQ(door.session.screen.cursorRow, 5);
    EXPECT_FALSE(door.session.screen.rawEcho);
}

struct CodedCase {
    const char* name;
    std::string text;
    std::string coded;    // what an ANSI colour caller gets between position and reset
    std::string visible;  // what a caller without colour reads
};

TEST_F(OutputEngineTest, ColourCodeTable) {
    // A stretch needs its code character twice; a lone one is ordinary text. The nested case shows
    // that closing the inner stretch returns to the base white and not to the outer yellow, and
    // that the outer closing code still sends a reset and white. A * before the code picks the
    // dark form, with 0 in place of the brightness, and %* gives a dark colour that blinks.
    const CodedCase cases[] = {
        {"nested stretches", "{outer @inner@ tail{",
         kWhite + kReset + kYellow + "outer " + kReset + kBrightCyan + "inner" + kReset + kWhite +
             " tail" + kReset + kWhite,
         "outer inner tail"},
        {"two stretches", "@one@ and @two@",
         kWhite + kReset + kBrightCyan + "one" + kReset + kWhite + " and " + kReset + kBrightCyan +
             "two" + kReset + kWhite,
         "one and two"},
        {"lone code character", "1 | 2", kWhite + "1 | 2", "1 | 2"},
        {"dark modifier before an unpaired code", "a *@b", kWhite + "a *@b", "a b"},
        {"dark stretch", "*{brown{",
         kWhite + kReset + ESC + "[0;33;40m" + "brown" + kReset + kWhite, "brown"},
        {"dark blinking stretch", "x%*^red^",
         kWhite + "x" + kReset + ESC + "[5;31;40m" + "red" + kReset + kWhite, "xred"},
    };
    for (const auto& c : cases) {
        line->ClearSent();
        Show(c.text, 7, 3, 1);
        EXPECT_EQ(Sent(), At(3, 1) + c.coded + kReset) << c.name;
        // The column moves on by the length of the visible text, not by what was sent: "outer
        // inner tail" has 16 characters, so the cursor ends in column 17.
        EXPECT_EQ(door.session.screen.cursorColumn, 1 + static_cast<int>(c.visible.size()))
            << c.name;
    }
}

TEST_F(OutputEngineTest, CallerWithoutColourGetsThePositionedVisibleText) {
    // Without colour the codes are still taken out and colour 12 sends nothing, yet the position
    // before the text and the reset after it remain.
    door.session.screen.graphicsAllowed = false;
    Show("{outer @inner@ tail{", 12, 2, 4);
    EXPECT_EQ(Sent(), At(2, 4) + "outer inner tail" + kReset);
}

TEST_F(OutputEngineTest, CallerWithoutAnsiGetsTextOnlyAndTheBellOnTheirCopyOnly) {
    door.session.screen.ansiActive = false;
    ShowText(door, "a *@b", {.fg = 7, .beep = true, .row = 4, .col = 10, .colourCodes = true});
    // With ANSI off neither the position nor the reset is sent, and the bell follows the text. The
    // console still shows the text at row 4, column 10, which is string position 9, and does not
    // ring.
    EXPECT_EQ(Sent(), "a b\a");
    EXPECT_EQ(console.Model().TakeBells(), 0);
    EXPECT_EQ(ConsoleRow(4).substr(9, 3), "a b");
}

TEST_F(OutputEngineTest, BlinkKeepsBrightnessForBrightColours) {
    ShowText(door, "x", {.fg = 14, .blink = true, .row = 1, .col = 1, .colourCodes = true});
    // Colour 14 is bright, so its own sequence goes first and the blinking one follows. That
    // second sequence has no 0 in it and so leaves the brightness on. Colour 6 is not bright and
    // needs just the blinking sequence.
    EXPECT_EQ(Sent(), At(1, 1) + kYellow + ESC + "[5;33;40mx" + kReset);
    line->ClearSent();
    ShowText(door, "x", {.fg = 6, .blink = true, .row = 1, .col = 1, .colourCodes = true});
    EXPECT_EQ(Sent(), At(1, 1) + ESC + "[5;33;40mx" + kReset);
}

TEST_F(OutputEngineTest, RawEchoShowsCodesAsTyped) {
    // The flag holds for one text: ShowText clears it, so the next text has its codes read again.
    door.session.screen.rawEcho = true;
    Show("@", 7, 1, 1);
    EXPECT_EQ(Sent(), At(1, 1) + kWhite + "@" + kReset);
    EXPECT_FALSE(door.session.screen.rawEcho);
}

TEST_F(OutputEngineTest, PositionsAreClampedAndZeroKeepsTheTrackedOne) {
    // Row 30 becomes 23 and column 95 becomes 80. Only the start of the stream is compared,
    // because the position is the first thing sent.
    Show("x", 7, 30, 95);
    EXPECT_EQ(Sent().substr(0, At(23, 80).size()), At(23, 80));
    line->ClearSent();
    // Showing the first text moved the tracked column, so it is set again here; column 0 in the
    // next call then means column 12.
    door.session.screen.cursorColumn = 12;
    Show("y", 7, 2, 0);
    EXPECT_EQ(Sent().substr(0, At(2, 12).size()), At(2, 12));
}

TEST_F(OutputEngineTest, Centring) {
    struct {
        size_t length;
        int column;
    } cases[] = {{40, 20}, {78, 1}, {79, 1}, {81, 7}};
    for (const auto& c : cases) {
        line->ClearSent();
        // Showing a text moves the tracked column, so it goes back to 7 before each case; the last
        // one depends on it.
        door.session.screen.cursorColumn = 7;
        ShowText(door, std::string(c.length, 'x'), {.fg = 7, .row = 2, .centre = true});
        EXPECT_EQ(Sent().substr(0, At(2, c.column).size()), At(2, c.column)) << c.length;
    }
}

TEST_F(OutputEngineTest, CaseModes) {
    // The case mode changes letters alone; the space and the digit come through as they are.
    ShowText(door, "MiXed 9", {.fg = 7, .row = 1, .col = 1, .letterCase = LetterCase::kUpper});
    EXPECT_NE(Sent().find("MIXED 9"), std::string::npos);
    line->ClearSent();
    ShowText(door, "MiXed 9", {.fg = 7, .row = 1, .col = 1, .letterCase = LetterCase::kLower});
    EXPECT_NE(Sent().find("mixed 9"), std::string::npos);
}

TEST_F(OutputEngineTest, NewLinesPastTheLastDoorRow) {
    door.session.screen.cursorRow = 22;
    door.session.screen.cursorColumn = 30;
    // The last key decides what happens at the bottom row. With "A" a step past row 23 sends two
    // line ends, so three steps from row 22 send 1 + 2 + 2 = 5.
    door.session.input.lastKeys = "A";
    NewLines(door, 3);
    // Two steps go past row 23, each sending one more line end.
    EXPECT_EQ(Sent(), "\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(door.session.screen.cursorRow, 23);
    EXPECT_EQ(door.session.screen.cursorColumn, 1);

    line->ClearSent();
    door.session.screen.cursorRow = 22;
    // After ENTER as the last key a step past row 23 sends a single line end, so three steps send
    // three. The row stays at 23 in both cases.
    door.session.input.lastKeys = "\r";
    NewLines(door, 3);
    EXPECT_EQ(Sent(), "\r\n\r\n\r\n");
    EXPECT_EQ(door.session.screen.cursorRow, 23);

    line->ClearSent();
    door.session.screen.cursorColumn = 9;
    // A count of 0 does nothing at all: no bytes go out and the column is not set back to 1.
    NewLines(door, 0);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(door.session.screen.cursorColumn, 9);
}

TEST_F(OutputEngineTest, ClearScreenFoldsTheBackground) {
    door.session.screen.cursorRow = 9;
    // A background has no bright form, so 12 folds to 12 - 8 = 4, red, which ANSI writes as 41.
    // The console cells get 0x4F, red behind bright white.
    ClearScreen(door, 12);
    EXPECT_EQ(Sent(), ESC + "[1;37;41m" + ESC + "[2J");
    EXPECT_EQ(door.session.screen.cursorRow, 1);
    EXPECT_EQ(console.Model().At(10, 40).attr, 0x4F) << "console cleared in red";

    line->ClearSent();
    door.session.screen.ansiActive = false;
    ClearScreen(door, 3);
    // A caller without ANSI gets a form feed as the whole clear, with no colour sequence.
    EXPECT_EQ(Sent(), "\f");
}

TEST_F(OutputEngineTest, LocalSessionSendsNothingButMirrorsInColour) {
    door.session.port.localMode = true;
    Show("Press (%}ENTER}) to Continue", 7, 5, 20);
    EXPECT_EQ(Sent(), "");
    const ConsoleModel& model = console.Model();
    // The text starts in column 20, string position 19. "Press (" takes seven columns, so ENTER
    // fills 27 to 31 and the closing bracket stands in 32, back in the base colour.
    EXPECT_EQ(ConsoleRow(5).substr(19, 25), "Press (ENTER) to Continue");
    EXPECT_EQ(model.At(5, 20).attr, 0x07);
    EXPECT_EQ(model.At(5, 27).attr, 0x8F) << "ENTER blinks in bright white";
    EXPECT_EQ(model.At(5, 32).attr, 0x07);
}

TEST_F(OutputEngineTest, ConsoleModelMirrorsWithTheDisplayOff) {
    door.session.screen.displayOn = false;
    Show("secret", 7, 5, 1);
    // Position 0 means the text starts in column 1, exactly where the caller sees it.
    EXPECT_EQ(ConsoleRow(5).find("secret"), 0u) << "the model keeps the caller's screen";
    EXPECT_NE(Sent().find("secret"), std::string::npos);
}

}  // namespace
}  // namespace zorvane
