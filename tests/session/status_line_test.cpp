// The SysOp's status rows: every field in its place and colour for a DOOR.SYS and a PCBOARD.SYS
// caller, the number pictures, the title beside a long name, the console left as the door's
// output needs it, and nothing drawn while the local display is off.
#include "session/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/status_rows.h"

namespace zorvane {
namespace {

class StatusLineTest : public test::StatusRowsTest {};

TEST_F(StatusLineTest, DoorSysCallerCellForCell) {
    UseDoorSysCaller();
    door.session.screen.helpLineShown = 1;
    UpdateStatusLine(door);
    // clang-format off
    EXPECT_EQ(Text(24),    "7 (28800E) Ann Lindqvist        Zorvane 1.10                           12 11:48 ");
    EXPECT_EQ(Colours(24), "NNwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww");
    EXPECT_EQ(Text(25),    "G (12-20-26)  Sec(0)=50   Times On= 5   Up:Dn=3:14         HOME=Help   45 12:00 ");
    EXPECT_EQ(Colours(25), std::string(80, 'w'));
    // clang-format on
    EXPECT_EQ(door.session.writeBack.minutesUsed, 12);
    EXPECT_EQ(door.session.screen.helpLineShown, 0) << "the legend is put away";
}

TEST_F(StatusLineTest, PcboardCallerShowsTheBlinkingSysopNextMark) {
    UsePcboardCaller();
    door.session.writeBack.sysopNextFlag = "X";
    UpdateStatusLine(door);
    // clang-format off
    EXPECT_EQ(Text(24),    "12(28800E) Ann Lindqvist        Zorvane 1.10                           12X11:48 ");
    EXPECT_EQ(Colours(24), "NNwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwBwwwwww");
    EXPECT_EQ(Text(25),    "G (12-20-26)  Sec(0)=50   Times On=1,234  Up:Dn=3:14       HOME=Help   45 12:00 ");
    EXPECT_EQ(Colours(25), std::string(80, 'w'));
    // clang-format on
}

TEST_F(StatusLineTest, LeavesTheConsoleToTheDoorsOutput) {
    UseDoorSysCaller();
    ConsoleModel& model = console.Model();
    model.SetCursorVisible(false);
    UpdateStatusLine(door);
    EXPECT_EQ(model.WindowTop(), 1);
    EXPECT_EQ(model.WindowBottom(), 23) << "door output stays above the status rows";
    EXPECT_EQ(model.Attribute(), 0x0F);
    EXPECT_EQ(model.CursorRow(), 10);
    EXPECT_EQ(model.CursorColumn(), 5);
    EXPECT_TRUE(model.CursorVisible());

    console.Write("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nlast line");
    EXPECT_EQ(TextAt(23, 1, 9), "last line") << "the door's output scrolls in rows 1-23";
    EXPECT_EQ(TextAt(24, 1, 2), "7 ");
}

TEST_F(StatusLineTest, NumbersInTheirPictures) {
    UseDoorSysCaller();
    DoorSession& s = door.session;
    struct Case {
        i16 timesOn;
        const char* timesOnShown;  // after "Times On=" and before "  Up:Dn="
        i16 minutesAtEntry;
        const char* minutesLeftShown;  // columns 70-74 of row 25
    } cases[] = {
        {5, " 5 ", 45, "  45 "},
        {-3, " -3 ", 0, "   0 "},
        {42, "42", 999, " 999 "},
        {123, "123", 1000, "1000 "},
        {1234, "1,234", 9999, "9999 "},
        // Wider than its 4 positions: in full after "%"; the time then covers its last digit.
        {12345, "12,345", 12345, "%1234"},
    };
    for (const Case& c : cases) {
        s.account.timesOn = c.timesOn;
        s.account.minutesAtEntry = c.minutesAtEntry;
        UpdateStatusLine(door);
        const std::string expected = std::string("Times On=") + c.timesOnShown + "  Up:Dn=3:14";
        EXPECT_EQ(TextAt(25, 27, static_cast<int>(expected.size())), expected) << c.timesOn;
        EXPECT_EQ(TextAt(25, 70, 5), c.minutesLeftShown) << c.minutesAtEntry;
        EXPECT_EQ(TextAt(25, 75, 5), "12:00");
    }
}

TEST_F(StatusLineTest, MinutesUsedTakeFourPositionsAbove999) {
    UseDoorSysCaller();
    DoorSession& s = door.session;
    struct Case {
        i16 logonMinute;
        const char* shown;  // columns 70-73 of row 24
    } cases[] = {
        {12 * 60, "   0"},
        {12 * 60 - 999, " 999"},
        {12 * 60 - 1000 + 1440, "1000"},  // logged on the day before
    };
    for (const Case& c : cases) {
        s.account.logonMinute = c.logonMinute;
        UpdateStatusLine(door);
        EXPECT_EQ(TextAt(24, 70, 4), c.shown) << c.logonMinute;
    }
}

TEST_F(StatusLineTest, TitleMovesAsideForALongNameAndLocalShowsNoErrorCorrection) {
    UseDoorSysCaller();
    DoorSession& s = door.session;
    s.port.localMode = 1;
    s.port.connectSpeed = "LOCAL";
    // 29 characters: the name ends at column 39, so the title starts at 40 + 2 instead of 33.
    s.account.userName = "Bartholomew Featherstonehaugh";
    s.bbs.nodeNumber = 3;
    UpdateStatusLine(door);
    EXPECT_EQ(TextAt(24, 1, 60), "3 (LOCAL) Bartholomew Featherstonehaugh  Zorvane 1.10       ");
}

TEST_F(StatusLineTest, DisplayOffOnlyRecountsTheMinutes) {
    UseDoorSysCaller();
    DoorSession& s = door.session;
    s.screen.displayOn = 0;
    s.screen.helpLineShown = 1;
    s.writeBack.sysopTimeAdjust = 10;
    UpdateStatusLine(door);
    EXPECT_EQ(s.writeBack.minutesLeft, 35);
    EXPECT_EQ(s.screen.helpLineShown, 1);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(Text(row), std::string(80, ' ')) << row;
        EXPECT_EQ(Colours(row), std::string(80, '.')) << row;
    }
    EXPECT_EQ(console.Model().WindowBottom(), 25);
}

}  // namespace
}  // namespace zorvane
