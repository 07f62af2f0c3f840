// The legend of the SysOp's keys: both forms cell for cell, HOME alternating between the legend
// and the status rows, and only the flag changing while the local display is off.
#include "door/help_legend.h"

#include <gtest/gtest.h>

#include <string>

#include "session/status_line.h"
#include "support/status_rows.h"

namespace zorvane {
namespace {

// Each test draws on the fixture's console and reads rows 24 and 25 back cell by cell, so layout,
// padding and colour are all pinned.
class HelpLegendTest : public test::StatusRowsTest {};

TEST_F(HelpLegendTest, DoorSysLegendCellForCell) {
    UseDoorSysCaller();
    // Set before the toggle because the legend prints the flag's state: -1 here gives Page[Y],
    // while the alarm flag, left alone, gives Alarm[N].
    door.session.writeBack.pageBell = -1;
    ToggleSysopHelp(door);
    EXPECT_EQ(door.session.screen.helpLineShown, 1);
    // clang-format off
    EXPECT_EQ(Text(24),    "7  \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract Level  ");
    // One code per cell: the two leading cells have a colour of their own and the other 78 share
    // one.
    EXPECT_EQ(Colours(24), "NNwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww");
    EXPECT_EQ(Text(25),    "  F3=Print[N]  F4=Page[Y]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  F10=Chat ");
    EXPECT_EQ(Colours(25), std::string(80, 'w'));
    // clang-format on
    const ConsoleModel& model = console.Model();
    // Drawing on rows 24 and 25 must leave the window ending at row 23 and put colour and cursor
    // back, or the output that follows would land in the legend.
    EXPECT_EQ(model.WindowBottom(), 23);
    EXPECT_EQ(model.Attribute(), 0x0F);
    EXPECT_EQ(model.CursorRow(), 10);
    EXPECT_EQ(model.CursorColumn(), 5);
    EXPECT_TRUE(model.CursorVisible());
}

TEST_F(HelpLegendTest, PcboardLegendNamesTheSysopNextKeys) {
    UsePcboardCaller();
    // The reverse of the DOOR.SYS case: the alarm flag is set and the page bell is not, so a
    // legend that swapped the two would fail one of the tests.
    door.session.writeBack.callerAlarm = -1;
    ToggleSysopHelp(door);
    // clang-format off
    EXPECT_EQ(Text(24),    "12ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   \x1b = Level- ");
    EXPECT_EQ(Colours(24), "NNwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww");
    EXPECT_EQ(Text(25),    "  F3=Print[N]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  F9=Display  F10=Chat ");
    // clang-format on
}

TEST_F(HelpLegendTest, SecondPressBringsTheStatusRowsBack) {
    UseDoorSysCaller();
    UpdateStatusLine(door);
    // Taken before the first press, as the legend overwrites both rows.
    const std::string status24 = Text(24), status25 = Text(25);
    ToggleSysopHelp(door);
    EXPECT_NE(Text(25), status25);
    ToggleSysopHelp(door);
    EXPECT_EQ(door.session.screen.helpLineShown, 0);
    EXPECT_EQ(Text(24), status24);
    EXPECT_EQ(Text(25), status25);
    ToggleSysopHelp(door);
    EXPECT_EQ(TextAt(25, 3, 8), "F3=Print") << "and the third press shows the legend again";
}

TEST_F(HelpLegendTest, DisplayOffFlipsOnlyTheFlag) {
    UseDoorSysCaller();
    DoorSession& s = door.session;
    // Switched off before the first press, so that nothing has been drawn yet and any cell that
    // changes below comes from a toggle.
    s.screen.displayOn = 0;
    ToggleSysopHelp(door);
    EXPECT_EQ(s.screen.helpLineShown, 1);
    ToggleSysopHelp(door);
    EXPECT_EQ(s.screen.helpLineShown, 0);
    ToggleSysopHelp(door);
    EXPECT_EQ(s.screen.helpLineShown, 1);
    // All 25 rows are checked, not just the legend's two.
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(Text(row), std::string(80, ' ')) << row;
        EXPECT_EQ(Colours(row), std::string(80, '.')) << row;
    }
    EXPECT_EQ(s.writeBack.minutesLeft, 60)
        << "not even the minutes are recounted (that would give 45)";
}

}  // namespace
}  // namespace zorvane
