// The copy of the local screen that chat and the shell take, and its replay to the caller.
#include "door/screen_copy.h"

#include <gtest/gtest.h>

#include "support/caller_screen.h"
#include "support/door_fixture.h"

namespace zorvane {
namespace {

using test::CallerScreen;

class ScreenCopyTest : public test::DoorTest {
  protected:
    void SetUp() override { UseRemoteAnsiCaller(); }
};

TEST_F(ScreenCopyTest, CellsAreCopiedInReadingOrderCharacterLowAttributeHigh) {
    ConsoleModel& model = console.Model();
    model.Put(1, 1, {'A', 0x1E});
    model.Put(2, 1, {'B', 0x8C});
    model.Put(25, 80, {'Z', 0x70});
    SavedScreen buffer{};
    SaveLocalScreen(door, buffer, 0, 1);
    EXPECT_EQ(buffer[0], 0x1E41);
    EXPECT_EQ(buffer[80], 0x8C42);
    EXPECT_EQ(buffer[1999], 0x705A);
    EXPECT_EQ(buffer[1], 0x0720) << "an untouched cell is a blank in light grey";
}

TEST_F(ScreenCopyTest, ReplaySendsRows1To23InTheSavedColours) {
    struct Case {
        int row;
        int column;
        uint8_t ch;
        uint8_t attr;
        const char* sent;  // what the caller gets for the cell, from its colour on
    } cases[] = {
        // Blinking bright red: the bright colour, then its blinking copy; bit 7 is not a colour.
        {2, 5, 'X', 0x8C, "\x1b[1;31;40m\x1b[5;31;40mX"},
        {3, 1, 'd', 0x84, "\x1b[5;31;40md"},   // blinking dark red
        {4, 80, 'y', 0x1E, "\x1b[1;33;44my"},  // yellow on blue in the last column
        {23, 1, '`', 0x0A, "\x1b[1;32;40m`"},  // a colour-code character stands as it is
        // A changed colour sends its first cell alone; the cells after it in that colour go
        // together.
        {23, 2, 'g', 0x0A, "\x1b[1;32;40mgo\x1b[0m"},
        {23, 3, 'o', 0x0A, "\x1b[1;32;40mgo\x1b[0m"},
    };
    SavedScreen buffer;
    buffer.fill(0x0720);
    for (const Case& c : cases) buffer[(c.row - 1) * 80 + c.column - 1] = c.ch | c.attr << 8;
    buffer[23 * 80] = 0x0753;  // row 24 holds the SysOp's status line, not the caller's screen

    ReplayScreen(door, buffer);

    for (const Case& c : cases) {
        EXPECT_NE(Sent().find(c.sent), std::string::npos) << testing::PrintToString(c.sent);
    }
    const ConsoleModel caller = CallerScreen(Sent());
    for (int i = 0; i < 23 * 80; ++i) {
        const Cell expected{static_cast<uint8_t>(buffer[i] & 0xFF),
                            static_cast<uint8_t>(buffer[i] >> 8)};
        ASSERT_EQ(caller.At(i / 80 + 1, i % 80 + 1), expected) << "cell " << i;
    }
    EXPECT_EQ(caller.RowText(24), std::string(80, ' '));
    EXPECT_EQ(Sent().substr(Sent().size() - 4), "\x1b[0m")
        << "no line end after row 23, which would scroll a 24-row terminal";
    EXPECT_EQ(console.Model().At(2, 5), (Cell{'X', 0x8C})) << "the SysOp sees the replay too";
}

TEST_F(ScreenCopyTest, InterruptedInputComesBackWithBothCursors) {
    door.session.screen.cursorRow = 7;
    door.session.screen.cursorColumn = 12;
    door.session.input.lastKeys = "12";
    const InterruptedInput input = RememberInput(door);
    door.session.screen.cursorRow = 1;
    door.session.screen.cursorColumn = 1;
    door.session.input.lastKeys = "chat line";
    RestoreInput(door, input);
    EXPECT_EQ(door.session.input.lastKeys, "12");
    EXPECT_EQ(door.session.screen.cursorRow, 7);
    EXPECT_EQ(door.session.screen.cursorColumn, 12);
    const ConsoleModel caller = CallerScreen(Sent());
    EXPECT_EQ(caller.CursorRow(), 7);
    EXPECT_EQ(caller.CursorColumn(), 12);
    EXPECT_EQ(console.Model().CursorRow(), 7);
    EXPECT_EQ(console.Model().CursorColumn(), 12);
}

}  // namespace
}  // namespace zorvane
