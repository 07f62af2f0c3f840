// Screen and system helpers.
#include "display/screen_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "display/output_engine.h"
#include "door/exit_door.h"
#include "platform/console/font.h"
#include "support/door_fixture.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

// Compares what the screen helpers do to two records: the console model, which holds the SysOp's
// screen cell by cell with rows and columns counted from 1, and Sent(), the bytes that went to the
// caller. A test writes a known pattern straight into the model, calls one helper and checks which
// cells and bytes changed. The fixture begins with a remote ANSI caller, and a test that needs a
// local session switches the port's flag first. The later tests cover attribute bytes, waits
// measured on the fixture's clock, file queries and the exit code.
class ScreenHelpersTest : public test::DoorTest {
  protected:
    void SetUp() override { UseRemoteAnsiCaller(); }
    // Writes straight into the model, so nothing is added to Sent(). Rows 24 and 25 are filled
    // too, which lets a test see a helper that strays below row 23. Attribute 0x1E differs from
    // the colours the helpers are given here.
    void FillConsole(uint8_t ch) {
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) console.Model().Put(r, c, Cell{ch, 0x1E});
    }
};

TEST_F(ScreenHelpersTest, ClearToEndOfLineOutsideTheDoorRowsDoesNothing) {
    FillConsole('x');
    // Three positions one step outside the range: row 24 is just below the door's last row, column
    // 81 just past the line, and row 0 just above the first.
    ClearToEndOfLine(door, 24, 1, 0);
    ClearToEndOfLine(door, 5, 81, 0);
    ClearToEndOfLine(door, 0, 5, 0);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(ConsoleRow(5), std::string(80, 'x'));
    EXPECT_EQ(ConsoleRow(24), std::string(80, 'x'));
}

TEST_F(ScreenHelpersTest, ClearToEndOfLineOnTheLastRowLeavesTheRowsAboveInPlace) {
    FillConsole('x');
    // The marker makes a scroll visible. With rows of plain x, a shift by one line would look the
    // same; with the y, row 22 would lose it to row 21.
    console.Model().Put(22, 1, Cell{'y', 0x1E});
    ClearToEndOfLine(door, 23, 1, 0);
    EXPECT_EQ(ConsoleRow(23), std::string(80, ' '));
    EXPECT_EQ(ConsoleRow(22), "y" + std::string(79, 'x')) << "the SysOp's screen did not scroll";
    EXPECT_EQ(ConsoleRow(24), std::string(80, 'x'));
}

TEST_F(ScreenHelpersTest, ClearToEndOfLineOnBothScreens) {
    FillConsole('x');
    // The cursor starts at 2,3, away from the target 5,10, so the checks at the end can tell a
    // moved cursor from an untouched one.
    door.session.screen.cursorRow = 2;
    door.session.screen.cursorColumn = 3;
    ClearToEndOfLine(door, 5, 10, 4);
    const std::string ESC = "\x1b";
    // The same sequence is expected before and after the clear: the first puts the caller's cursor
    // where the clearing starts, the second brings it back there with the attributes reset.
    const std::string position = ESC + "[5;10f" + ESC + "[0;30;40m" + ESC + "[0m";
    EXPECT_EQ(Sent(), position + ESC + "[1;37;41m" + ESC + "[0K" + position);
    EXPECT_EQ(ConsoleRow(5), std::string(9, 'x') + std::string(71, ' '));
    // The last argument, 4, is the background. With bright white on top the cell is 4 * 16 + 15 =
    // 79, or 0x4F, which matches the 1;37;41 sent to the caller.
    EXPECT_EQ(console.Model().At(5, 50).attr, 0x4F);
    EXPECT_EQ(ConsoleRow(6), std::string(80, 'x'));
    EXPECT_EQ(door.session.screen.cursorRow, 5);
    EXPECT_EQ(door.session.screen.cursorColumn, 10);
    EXPECT_EQ(console.Model().CursorRow(), 5);
    EXPECT_EQ(console.Model().CursorColumn(), 10);
}

TEST_F(ScreenHelpersTest, ClearingTheLastDoorRowLeavesTheRowsAboveInPlace) {
    console.Model().SetWindow(1, 23);  // the door's rows, above the status line
    FillConsole('x');
    ClearToEndOfLine(door, 23, 1, 0);
    EXPECT_EQ(ConsoleRow(23), std::string(80, ' '));
    EXPECT_EQ(ConsoleRow(1), std::string(80, 'x')) << "the SysOp's screen did not scroll";
    EXPECT_EQ(ConsoleRow(22), std::string(80, 'x'));
}

TEST_F(ScreenHelpersTest, ClearToEndOfLineInALocalSessionReturnsToTheTrackedPosition) {
    door.session.port.localMode = 1;
    door.session.screen.cursorRow = 2;
    door.session.screen.cursorColumn = 3;
    // With localMode set the bytes stay unsent and the cursor goes back to the tracked 2,3,
    // whereas the remote call above leaves both cursors at the start of the cleared part, 5,10.
    ClearToEndOfLine(door, 5, 10, 0);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(door.session.screen.cursorRow, 2);
    EXPECT_EQ(door.session.screen.cursorColumn, 3);
    EXPECT_EQ(console.Model().CursorRow(), 2);
    EXPECT_EQ(console.Model().CursorColumn(), 3);
}

TEST_F(ScreenHelpersTest, BigTextWritesOnlyTheSetPixels) {
    FillConsole('.');
    BigText(door, "I", "", 3, 5, 0x4F);
    const auto glyph = BannerGlyph('I');
    int set = 0;
    for (int r = 0; r < 8; ++r) {
        for (int bit = 0; bit < 8; ++bit) {
            const Cell cell = console.Model().At(3 + r, 5 + bit);
            // Bit 0x80 is the leftmost pixel, so pixel n of a glyph row lands in column 5 + n. A
            // set pixel becomes character 0xDB in the given colour; a clear one must keep the cell
            // that was there.
            if (glyph[r] & (0x80 >> bit)) {
                ++set;
                EXPECT_EQ(cell, (Cell{0xDB, 0x4F}));
            } else {
                EXPECT_EQ(cell, (Cell{'.', 0x1E}));
            }
        }
    }
    // The expected pixels come from the same font table, so a glyph wholly blank or wholly filled
    // would satisfy the loop. These bounds prove that both branches ran.
    EXPECT_GT(set, 0);
    EXPECT_LT(set, 64);
    EXPECT_EQ(Sent(), "") << "banners never reach the caller";
    // The first glyph covers columns 5 to 12. With an empty first string, column 13 beside it must
    // still hold the background dot.
    BigText(door, "", "#", 3, 5, 0x4F);
    EXPECT_EQ(console.Model().At(3, 13).ch, '.');
}

TEST_F(ScreenHelpersTest, LocalBackspace) {
    struct {
        int row, col;
        CellPosition blanked;
    } cases[] = {{5, 1, {4, 80}}, {1, 1, {1, 1}}, {7, 12, {7, 11}}};
    for (const auto& c : cases) {
        FillConsole('x');
        console.Model().SetCursor(c.row, c.col);
        EXPECT_EQ(LocalBackspace(door), c.blanked);
        EXPECT_EQ(console.Model().At(c.blanked.row, c.blanked.column).ch, ' ');
    }
    console.Model().SetCursor(7, 12);
    LocalBackspace(door);
    EXPECT_EQ(console.Model().CursorColumn(), 12) << "the blank advances the cursor again";
}

TEST(Attributes, PackAndUnpack) {
    // A foreground above 15 sets the blink bit: 31 is 16 + 15, so the byte is 128 + 4 * 16 + 15 =
    // 207. In the same way 28 is 16 + 12 and gives 128 + 12 = 140.
    EXPECT_EQ(MakeAttribute(31, 4), 207);
    EXPECT_EQ(MakeAttribute(7, 1), 23);
    EXPECT_EQ(MakeAttribute(15, 0), 15);
    EXPECT_EQ(MakeAttribute(28, 0), 140);
    EXPECT_EQ(SplitAttribute(207), (ColourPair{31, 4}));
    EXPECT_EQ(SplitAttribute(23), (ColourPair{7, 1}));
    // 32 foregrounds times 8 backgrounds make 256 pairs, as many as a byte has values, so packing
    // must lose nothing and give no two pairs the same byte.
    for (i16 fg = 0; fg < 32; ++fg)
        for (i16 bg = 0; bg < 8; ++bg)
            EXPECT_EQ(SplitAttribute(MakeAttribute(fg, bg)), (ColourPair{fg, bg}));
}

TEST_F(ScreenHelpersTest, WaitSecondsSleepsWholeUnits) {
    WaitSeconds(door, 0);
    EXPECT_EQ(clock.MonotonicMs(), 0);
    WaitSeconds(door, 3);
    EXPECT_EQ(clock.MonotonicMs(), WaitUnitsToMs(3));
    // A unit is 18 timer ticks at 18.2065 ticks a second, a little under one second. Three units
    // last about 2966 ms, and the 2 ms allowance covers rounding to whole milliseconds.
    EXPECT_NEAR(static_cast<double>(clock.MonotonicMs()), 3 * 18 / 18.2065 * 1000, 2);
}

TEST(SystemQueries, VersionAndFiles) {
    EXPECT_GE(DosVersion().major, 3);
    TempDir dir;
    dir.Write("Door.Sys", "x");
    // The file was written as Door.Sys, so the lookup has to ignore case. Here 0 means present and
    // -1 absent.
    EXPECT_EQ(FileAbsent(dir.PathOf("DOOR.SYS")), 0);
    EXPECT_EQ(FileAbsent(dir.path()), 0) << "a directory exists too";
    EXPECT_EQ(FileAbsent(dir.PathOf("nothing.here")), -1);
    EXPECT_EQ(FileAbsent(""), -1);
    // The result is the other way round from FileAbsent: -1 stands for yes and 0 for no. A
    // directory counts as present there but cannot be opened here.
    EXPECT_EQ(FileCanBeOpened(dir.PathOf("door.sys")), -1);
    EXPECT_EQ(FileCanBeOpened(dir.PathOf("nothing.here")), 0);
    EXPECT_EQ(FileCanBeOpened(dir.path()), 0);
    // Neither can be shown as a screen, and a FIFO without a writer must not hold the door.
    ASSERT_EQ(mkfifo(dir.PathOf("pipe").c_str(), 0644), 0);
    EXPECT_EQ(FileCanBeOpened(dir.PathOf("PIPE")), 0);
    EXPECT_EQ(FileCanBeOpened("/dev/zero"), 0);
}

TEST_F(ScreenHelpersTest, TheExitCodeIsTheLowByteOfTheLastOneSet) {
    // Runs before a code has been set, to show that the program then ends with 0.
    EXPECT_EQ(RunToEnd([&] { EndProgram(door); }), 0);
    SetExitCode(door, 1);
    // 62 + 256 is 318, whose low byte is 62. The earlier 1 must be replaced, not combined with it.
    SetExitCode(door, 62 + 256);
    EXPECT_EQ(RunToEnd([&] { ExitDoor(door, "N"); }), 62);
}

}  // namespace
}  // namespace zorvane
