/*
 * Feeds byte strings to a ConsoleModel and compares the cursor, cells and colours it ends up with.
 * Most tests start from a fresh model and go through Write(), which interprets text, control
 * characters and escape sequences; the later ones also set the window, cursor and cells directly.
 * Rows and columns count from 1 on a screen of 25 by 80. An attribute byte holds the foreground in
 * its low four bits, brightness included, then three bits of background and the blink bit on top.
 */
#include "platform/console/console_model.h"
#include "support/ansi_sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvane {
namespace {

using test::ESC;

struct CellExpect {
    int row;
    int column;
    char ch;
    int attr = -1;  // -1: colour not checked
};

// The cursor position and the cells are what the model must show after the whole of `bytes` has
// been written, not after each step.
struct WriteCase {
    const char* name;
    std::string bytes;
    int cursorRow;
    int cursorColumn;
    std::vector<CellExpect> cells;
};

void CheckCase(const WriteCase& c, const ConsoleModel& model) {
    EXPECT_EQ(model.CursorRow(), c.cursorRow) << c.name;
    EXPECT_EQ(model.CursorColumn(), c.cursorColumn) << c.name;
    for (const CellExpect& e : c.cells) {
        const Cell cell = model.At(e.row, e.column);
        // The cast matters for CP437 bytes: where char is signed, '\xC9' is -55 and would not
        // equal the cell's 201.
        EXPECT_EQ(cell.ch, static_cast<uint8_t>(e.ch))
            << c.name << " at " << e.row << "," << e.column;
        if (e.attr >= 0) {
            EXPECT_EQ(cell.attr, e.attr) << c.name << " colour at " << e.row << "," << e.column;
        }
    }
}

// The cursor sequences clamp at the edges and do not fail. In the case of moves by counts the
// cursor starts at 10,10, goes up 3 and down 2 to row 9, then right 5 and left 4 to column 11. The
// count 4294967297 is 2^32 + 1: cut to 32 bits it would move up one row to 9, while the expected
// row is 1.
TEST(ConsoleModelTest, InterpretsTextControlsAndCursorSequences) {
    // A character in column 80 leaves the cursor there with a wrap pending, and the next printed
    // character carries it out. So ABC from column 79 puts C at 2,1, while a CR or a CUP in
    // between drops the pending wrap and an erase keeps it. A CR inside a sequence acts at once
    // without breaking it: ESC[3, CR, ;4H still goes to 3,4. A tab from column 1 lands on 9 and
    // from 9 on 17.
    const std::vector<WriteCase> cases = {
        {"plain text advances", "Hi", 1, 3, {{1, 1, 'H', 0x07}, {1, 2, 'i', 0x07}}},
        {"CUP row and column", ESC + "[5;10HX", 5, 11, {{5, 10, 'X'}}},
        {"CUP without numbers homes", "abc" + ESC + "[HZ", 1, 2, {{1, 1, 'Z'}, {1, 2, 'b'}}},
        {"CUP missing row is 1", ESC + "[9;9H" + ESC + "[;7HZ", 1, 8, {{1, 7, 'Z'}}},
        {"CUP missing column is 1", ESC + "[3;HY", 3, 2, {{3, 1, 'Y'}}},
        {"CUP zero is 1", ESC + "[0;0HW", 1, 2, {{1, 1, 'W'}}},
        {"HVP like CUP", ESC + "[7;3fQ", 7, 4, {{7, 3, 'Q'}}},
        {"CUP clamps to the screen", ESC + "[99;999HX", 25, 80, {{25, 80, 'X'}}},
        {"moves by counts",
         ESC + "[10;10H" + ESC + "[3A" + ESC + "[2B" + ESC + "[5C" + ESC + "[4D",
         9,
         11,
         {}},
        {"moves default to one", ESC + "[10;10H" + ESC + "[A" + ESC + "[0C", 9, 11, {}},
        {"huge counts clamp", ESC + "[10;10H" + ESC + "[99999999999A", 1, 10, {}},
        {"huge forward and down", ESC + "[99999999999C" + ESC + "[99999999999B", 25, 80, {}},
        {"counts past 32 bits clamp", ESC + "[10;10H" + ESC + "[4294967297A", 1, 10, {}},
        {"huge back", ESC + "[5;50H" + ESC + "[99999999999999999999D", 5, 1, {}},
        {"CR to column 1", "abc\rX", 1, 2, {{1, 1, 'X'}, {1, 2, 'b'}}},
        {"LF keeps the column", "ab\ncd", 2, 5, {{2, 3, 'c'}, {2, 1, ' '}}},
        {"BS at column 1 stays", "\b\bX", 1, 2, {{1, 1, 'X'}}},
        {"BS does not erase", "ab\b\bX", 1, 2, {{1, 1, 'X'}, {1, 2, 'b'}}},
        {"TAB to the next multiple of 8",
         "\tX" + ESC + "[1;9H\tY",
         1,
         18,
         {{1, 9, 'X'}, {1, 17, 'Y'}}},
        {"TAB stops at column 80", ESC + "[1;75H\t\tX", 1, 80, {{1, 80, 'X'}}},
        {"column 80 holds the cursor", ESC + "[1;79HAB", 1, 80, {{1, 79, 'A'}, {1, 80, 'B'}}},
        {"the next character wraps", ESC + "[1;79HABC", 2, 2, {{1, 80, 'B'}, {2, 1, 'C'}}},
        {"CR cancels the wrap", ESC + "[1;80HX\rY", 1, 2, {{1, 1, 'Y'}, {2, 1, ' '}}},
        {"CUP cancels the wrap", ESC + "[1;80HX" + ESC + "[1;80HY", 1, 80, {{1, 80, 'Y'}}},
        {"erasing keeps the wrap",
         ESC + "[1;80HX" + ESC + "[KY",
         2,
         2,
         {{1, 80, ' '}, {2, 1, 'Y'}}},
        {"wrap at the bottom scrolls", ESC + "[25;80HXY", 25, 2, {{24, 80, 'X'}, {25, 1, 'Y'}}},
        {"LF at the bottom scrolls",
         "top" + ESC + "[25;1Hend\n",
         25,
         4,
         {{24, 1, 'e'}, {25, 1, ' '}, {1, 1, ' '}}},
        {"save and restore",
         ESC + "[5;5H" + ESC + "[s" + ESC + "[10;10H" + ESC + "[uX",
         5,
         6,
         {{5, 5, 'X'}}},
        {"ESC 7 and ESC 8",
         ESC + "[6;6H" + ESC + "7" + ESC + "[1;1H" + ESC + "8X",
         6,
         7,
         {{6, 6, 'X'}}},
        {"high CP437 bytes print",
         "\xC9\xCD\xBB\xB0",
         1,
         5,
         {{1, 1, '\xC9'}, {1, 2, '\xCD'}, {1, 3, '\xBB'}, {1, 4, '\xB0'}}},
        {"other controls and DEL show nothing",
         "a\x01\x7f\x0e\x1c"
         "b",
         1,
         3,
         {{1, 1, 'a'}, {1, 2, 'b'}}},
        {"controls inside a sequence still act", ESC + "[3\r;4HZ", 3, 5, {{3, 4, 'Z'}}},
    };
    for (const WriteCase& c : cases) {
        // A new model for each case, so no colour, saved cursor or pending wrap carries over.
        ConsoleModel model;
        model.Write(c.bytes);
        CheckCase(c, model);
    }
}

TEST(ConsoleModelTest, EraseVariantsBlankInTheCurrentColour) {
    // The three rows are written in 0x07, then the background turns blue and the cursor goes to
    // row 2, column 3, on the w. Cells that were erased therefore read 0x17 and untouched ones
    // 0x07. The cursor's own cell is erased both ways: EL 0 clears columns 3 to 80 and EL 1
    // columns 1 to 3, which leaves the 2 in column 4.
    const std::string lines = "row1\r\nrow2\r\nrow3" + ESC + "[44m" + ESC + "[2;3H";
    const std::vector<WriteCase> cases = {
        {"EL 0 from the cursor",
         lines + ESC + "[K",
         2,
         3,
         {{2, 2, 'o', 0x07}, {2, 3, ' ', 0x17}, {2, 80, ' ', 0x17}, {3, 1, 'r'}}},
        {"EL 0 explicit", lines + ESC + "[0K", 2, 3, {{2, 2, 'o'}, {2, 3, ' ', 0x17}}},
        {"EL 1 to the cursor",
         lines + ESC + "[1K",
         2,
         3,
         {{2, 1, ' ', 0x17}, {2, 3, ' ', 0x17}, {2, 4, '2', 0x07}}},
        {"EL 2 whole line",
         lines + ESC + "[2K",
         2,
         3,
         {{2, 1, ' ', 0x17}, {2, 4, ' ', 0x17}, {1, 1, 'r'}, {3, 1, 'r'}}},
        {"ED 0 to the end",
         lines + ESC + "[J",
         2,
         3,
         {{1, 4, '1'}, {2, 2, 'o'}, {2, 3, ' ', 0x17}, {3, 1, ' ', 0x17}, {25, 80, ' ', 0x17}}},
        {"ED 1 from the start",
         lines + ESC + "[1J",
         2,
         3,
         {{1, 1, ' ', 0x17}, {2, 3, ' ', 0x17}, {2, 4, '2'}, {3, 1, 'r', 0x07}}},
        {"ED 2 clears and homes",
         lines + ESC + "[2J",
         1,
         1,
         {{1, 1, ' ', 0x17}, {3, 4, ' ', 0x17}, {25, 80, ' ', 0x17}}},
        {"FF clears and homes", lines + "\f", 1, 1, {{2, 1, ' ', 0x17}, {25, 1, ' ', 0x17}}},
        {"scrolled-in line takes the colour",
         lines + ESC + "[25;1H\n",
         25,
         1,
         {{25, 1, ' ', 0x17}, {1, 1, 'r'}}},
    };
    for (const WriteCase& c : cases) {
        ConsoleModel model;
        model.Write(c.bytes);
        CheckCase(c, model);
    }
}

// ANSI and PC colour numbers swap the red and blue bits, so 33 (yellow, 3) becomes 6 and 44 (blue,
// 4) becomes 1; with bold adding 8 to the foreground, 1;33;44 gives 0x1E. Reverse swaps the two
// colours but leaves bold and blink in place: 31;42 is 0x24, reversed 0x42, and with 1;5 added
// 0xCA.
TEST(ConsoleModelTest, SelectGraphicRenditionMapsToPcAttributes) {
    const struct {
        std::string sgr;
        int attr;
    } cases[] = {
        {ESC + "[1;33;44m", 0x1E},
        {ESC + "[0;5;31m", 0x84},
        {ESC + "[1;5;37;41m", 0xCF},
        {ESC + "[30;47m", 0x70},
        {ESC + "[34;42m", 0x21},
        {ESC + "[35;46m", 0x35},
        {ESC + "[36;45m", 0x53},
        {ESC + "[32;43m", 0x62},
        {ESC + "[1m" + ESC + "[22m", 0x07},
        {ESC + "[5m" + ESC + "[25m", 0x07},
        {ESC + "[1;32;45m" + ESC + "[39m", 0x5F},
        {ESC + "[32;45m" + ESC + "[49m", 0x02},
        {ESC + "[1;5;31;44m" + ESC + "[m", 0x07},
        {ESC + "[1;5;31;44m" + ESC + "[0m", 0x07},
        {ESC + "[;1m", 0x0F},
        {ESC + "[31;42;7m", 0x42},
        {ESC + "[1;5;31;42;7m", 0xCA},
        {ESC + "[31;42;7m" + ESC + "[27m", 0x24},
        {ESC + "[7m" + ESC + "[33m", 0x60},
        {ESC + "[92m", 0x0A},
        {ESC + "[38;5;1;32m", 0x02},
        {ESC + "[48;2;1;5;7;41m", 0x47},
        {ESC + "[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1;34m", 0x0F},  // past 16 numbers: ignored
    };
    for (const auto& c : cases) {
        ConsoleModel model;
        model.Write(c.sgr + "X");
        // substr(1) drops the escape character, which keeps the failure message printable.
        EXPECT_EQ(model.At(1, 1).attr, c.attr) << "after ESC" << c.sgr.substr(1);
        EXPECT_EQ(model.Attribute(), c.attr) << "after ESC" << c.sgr.substr(1);
    }
}

// A letter follows each sequence, so a byte that leaked out of one would break the run from a to
// m. The string-type sequences are tried with both endings, BEL and ESC \, and neither ending may
// print or ring.
TEST(ConsoleModelTest, UnknownSequencesAreSwallowedWhole) {
    ConsoleModel model;
    model.Write("a" + ESC + "[?25l" + "b" + ESC + "]0;window title\a" + "c" + ESC + "]2;other" +
                ESC + "\\" + "d" + ESC + "[5n" + "e" + ESC + "(B" + "f" + ESC + "=" + "g" + ESC +
                "[>0c" + "h" + ESC + "[!p" + "i" + ESC + "[2 q" + "j" + ESC + "Pq#0;2;0;0;0" + ESC +
                "\\" + "k" + ESC + "[1;2;3Z" + "l" + ESC + "[?1049h" + "m");
    // The blank in column 14 shows that nothing was printed after the m.
    EXPECT_EQ(model.RowText(1).substr(0, 14), "abcdefghijklm ");
    EXPECT_EQ(model.TakeBells(), 0) << "the BEL ending a title is not a bell";
    EXPECT_EQ(model.At(1, 1).attr, 0x07);
    // Of these sequences ?25l does take effect: it hides the cursor until ?25h.
    EXPECT_FALSE(model.CursorVisible());
    model.Write(ESC + "[?25h");
    EXPECT_TRUE(model.CursorVisible());
}

TEST(ConsoleModelTest, SequencesSplitAcrossWritesStillWork) {
    ConsoleModel model;
    const std::string bytes = ESC + "[1;33;44m" + ESC + "[3;5HX" + ESC + "]0;t\a" + "Y";
    // One byte per call, so a half-read sequence, its numbers and an unfinished title all have to
    // survive from one Write() to the next.
    for (char c : bytes) model.Write(std::string(1, c));
    EXPECT_EQ(model.At(3, 5).ch, 'X');
    EXPECT_EQ(model.At(3, 5).attr, 0x1E);
    EXPECT_EQ(model.At(3, 6).ch, 'Y');
}

// First round: red is saved, green set, and ESC 8 returns to column 1 in red, 0x04. Second round:
// the position is saved in magenta, cyan is set, and ESC[u returns to column 2 while cyan stays,
// 0x03.
TEST(ConsoleModelTest, SavedCursorKeepsColourOnlyForEsc7) {
    ConsoleModel model;
    model.Write(ESC + "[31m" + ESC + "7" + ESC + "[32m" + ESC + "8X");
    EXPECT_EQ(model.At(1, 1).attr, 0x04) << "ESC 8 brings the colour back";
    model.Write(ESC + "[35m" + ESC + "[s" + ESC + "[36m" + ESC + "[uY");
    EXPECT_EQ(model.At(1, 2).attr, 0x03) << "ESC[u moves the cursor only";
}

TEST(ConsoleModelTest, BellsAreCountedUntilTaken) {
    ConsoleModel model;
    model.Write("\a\aring\a");
    // Taking the count resets it, so the second call gives 0. The bells occupy no cells, and the
    // word still starts in column 1.
    EXPECT_EQ(model.TakeBells(), 3);
    EXPECT_EQ(model.TakeBells(), 0);
    EXPECT_EQ(model.RowText(1).substr(0, 5), "ring ");
}

TEST(ConsoleModelTest, WindowKeepsOutputAboveTheStatusLines) {
    ConsoleModel model;
    model.SetWindow(1, 23);
    const Cell status{'S', 0x70};
    // Put() ignores the window, which is how the status rows below it can be filled.
    model.Put(24, 1, status);
    model.Put(25, 80, status);
    model.Write("first line");
    // The line end on row 23, the window's last, scrolls rows 1 to 23 up by one: the last line
    // moves to row 22 and the first is lost.
    model.Write(ESC + "[23;1Hlast line\r\n");
    EXPECT_EQ(model.RowText(22).substr(0, 9), "last line") << "the window scrolled up";
    EXPECT_EQ(model.RowText(1).substr(0, 10), std::string(10, ' '));
    EXPECT_EQ(model.CursorRow(), 23);

    model.Write(ESC + "[25;70Hdown here");
    EXPECT_EQ(model.CursorRow(), 23) << "CUP stays in the window";
    model.Write(ESC + "[99B" + ESC + "[1;1H" + ESC + "[99A");
    EXPECT_EQ(model.CursorRow(), 1);
    // X fills column 80, Y wraps and scrolls the window, and Z follows it on row 23.
    model.Write(ESC + "[23;80HXYZ");
    EXPECT_EQ(model.At(23, 1).ch, 'Y') << "wrap at the window bottom scrolls";
    // All three ways of clearing are sent in blue. They blank the window up to 23,80 but must
    // leave the two status cells as they were.
    model.Write(ESC + "[44m" + ESC + "[2J" + ESC + "[J\f");
    EXPECT_EQ(model.At(23, 80), (Cell{' ', 0x17}));
    EXPECT_EQ(model.At(24, 1), status);
    EXPECT_EQ(model.At(25, 80), status);
    EXPECT_EQ(model.CursorRow(), 1);
    EXPECT_EQ(model.WindowTop(), 1);
    EXPECT_EQ(model.WindowBottom(), 23);
}

TEST(ConsoleModelTest, RestoredCursorStaysInTheWindow) {
    // A position saved while the window covered all 25 rows comes back inside rows 1-23.
    for (const std::string& save : {ESC + "7", ESC + "[s"}) {
        // Crosses both ways of saving with both ways of restoring, so a position saved by ESC 7
        // must also come back through ESC[u and the reverse.
        for (const std::string& restore : {ESC + "8", ESC + "[u"}) {
            ConsoleModel model;
            model.SetWindow(1, 25);
            model.Write(ESC + "[25;5H" + save);
            model.SetWindow(1, 23);
            model.Write(restore + "X");
            EXPECT_EQ(model.At(23, 5).ch, 'X') << save.substr(1) << " " << restore.substr(1);
            EXPECT_EQ(model.RowText(25), std::string(80, ' '));
        }
    }
}

TEST(ConsoleModelTest, SetWindowMovesTheCursorInside) {
    ConsoleModel model;
    model.SetCursor(25, 10);
    // Row 25 lies outside the new window and is pulled to 23; the column is kept.
    model.SetWindow(1, 23);
    EXPECT_EQ(model.CursorRow(), 23);
    EXPECT_EQ(model.CursorColumn(), 10);
    model.SetWindow(1, 25);
    model.ClearWindow();
    model.Write(ESC + "[25;1HX");
    EXPECT_EQ(model.At(25, 1).ch, 'X') << "the full window reaches row 25";
}

TEST(ConsoleModelTest, DirectCellsAndCursorReadBack) {
    ConsoleModel model;
    model.Put(25, 80, Cell{0xDB, 0x4E});
    // The three writes outside the screen miss by one row or column each: row 0, column 81 and row
    // 26.
    model.Put(0, 1, Cell{'!', 0x01});
    model.Put(1, 81, Cell{'!', 0x01});
    model.Put(26, 1, Cell{'!', 0x01});
    EXPECT_EQ(model.At(25, 80), (Cell{0xDB, 0x4E}));
    // Reading outside the screen gives a default cell, and RowText() still returns 80 characters
    // for row 26.
    EXPECT_EQ(model.At(0, 1), Cell{});
    EXPECT_EQ(model.At(1, 81), Cell{});
    EXPECT_EQ(model.RowText(1), std::string(80, ' ')) << "writes outside were ignored";
    EXPECT_EQ(model.RowText(25).back(), '\xDB');
    EXPECT_EQ(model.RowText(26).size(), 80u);

    // Each coordinate is clamped by itself: row 0 becomes 1 and column 100 becomes 80.
    model.SetCursor(0, 100);
    EXPECT_EQ(model.CursorRow(), 1);
    EXPECT_EQ(model.CursorColumn(), 80);
    model.SetAttribute(0x1F);
    model.Write("A");
    EXPECT_EQ(model.At(1, 80), (Cell{'A', 0x1F}));
    // 0x1F is bright white on blue. Reverse swaps 7 and 1 and leaves the brightness bit with the
    // foreground, so 1 + 8 = 9 in front and 7 behind give 0x79.
    model.Write(ESC + "[7m");
    EXPECT_EQ(model.Attribute(), 0x79) << "reverse keeps brightness on the foreground";
}

}  // namespace
}  // namespace zorvane
