// The SysOp's keys: time and level, the flags the BBS gets back, the SysOp-next mark, the
// local display switch, sending the caller back, and keys pressed while a prompt waits.
#include "door/sysop_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "display/output_engine.h"
#include "door/help_legend.h"
#include "door/input.h"
#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_write.h"
#include "platform/console/keyboard.h"
#include "session/status_line.h"
#include "support/drop_file_samples.h"
#include "support/status_rows.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

// SysOp keys go to HandleSysopKey directly through Press, or through the fake keyboard while an
// entry waits, and their effect is read from the session fields, the status rows 24 and 25 and the
// text sent to the caller. An extended key is two characters, a zero and the scan code; the zero
// is built by count because a string made from a literal would stop at it. TextAt counts rows and
// columns from 1, while an index into Text or Colours counts from 0.
std::string Extended(uint8_t scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}

class SysopKeysTest : public test::StatusRowsTest {
  protected:
    // The result tells whether the key ends a chat line, so it is false for the keys that only act
    // on the session.
    bool Press(uint8_t scanCode) { return HandleSysopKey(door, Extended(scanCode)); }
    /// An entry at the caller's prompt that waits for ENTER.
    void Entry() { GetInput(door, {.echoFg = 15, .promptFg = 15, .echo = true}); }
};

TEST_F(SysopKeysTest, ArrowsGiveAndTakeTimeAndLevelOnTheRowsAtOnce) {
    UseDoorSysCaller();
    DoorSession& s = door.session;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Press(scan::Up));
    // The adjustment counts time taken away, so giving time makes it negative: three presses of 5
    // minutes make -15, and 45 - (-15) shows as 60.
    EXPECT_EQ(s.writeBack.sysopTimeAdjust, -15);
    EXPECT_EQ(TextAt(25, 71, 3), " 60") << "45 minutes and 15 given";
    Press(scan::Down);
    EXPECT_EQ(s.writeBack.sysopTimeAdjust, -10);
    EXPECT_EQ(TextAt(25, 71, 3), " 55");

    Press(scan::Left);
    Press(scan::Left);
    // The caller starts at level 50; one press changes it by 1.
    EXPECT_EQ(s.account.securityLevel, 48);
    EXPECT_EQ(TextAt(25, 15, 10), "Sec(0)=48 ");
    Press(scan::Right);
    EXPECT_EQ(s.account.securityLevel, 49);
    EXPECT_EQ(TextAt(25, 15, 10), "Sec(0)=49 ");
    s.account.securityLevel = 0;
    Press(scan::Left);
    EXPECT_EQ(TextAt(25, 15, 10), "Sec(0)=-1 ") << "no lower bound";
}

TEST_F(SysopKeysTest, TimeTakenBelowZeroShowsZeroAndTheNextPollEndsTheCall) {
    UseDoorSysCaller();
    DoorSession& s = door.session;
    s.bbs.dropFileKind = dropkind::kGtUser;  // nothing to write back at the end
    s.account.minutesAtEntry = 62;
    // Twelve presses take 60 of the 62 minutes and leave 2, the least with which a call goes on.
    for (int i = 0; i < 12; ++i) Press(scan::Down);
    EXPECT_EQ(TextAt(25, 71, 3), "  2");
    // ENTER is queued before the entry starts, so a session that goes on returns at once.
    keyboard.Type("\r");
    EXPECT_EQ(RunToEnd([&] { Entry(); }), -1) << "two minutes left: the call goes on";

    Press(scan::Down);
    EXPECT_EQ(s.writeBack.sysopTimeAdjust, 65);
    // The thirteenth press makes 65 minutes taken from 62. The stored remainder stops at 0 as well
    // as the one shown, while the adjustment keeps its full 65.
    EXPECT_EQ(s.writeBack.minutesLeft, 0);
    EXPECT_EQ(TextAt(25, 71, 3), "  0") << "never shown below 0";
    keyboard.Type("\r");
    EXPECT_EQ(RunToEnd([&] { Entry(); }), 0);
    EXPECT_NE(Sent().find("Sorry, but your time has expired!"), std::string::npos);
}

TEST_F(SysopKeysTest, FlagKeysFlipTheirFlagAndShowItInTheLegend) {
    UseDoorSysCaller();
    DoorSession& s = door.session;
    struct Case {
        uint8_t key;
        // A pointer to member lets one loop check three different flags; column is where the
        // legend on row 25 shows that flag's Y or N.
        i16 DoorSession::*flag;
        int column;
    } cases[] = {{scan::F3, &DoorSession::printerOn, 12},
                 {scan::F4, &DoorSession::pageBell, 24},
                 {scan::F7, &DoorSession::callerAlarm, 47}};
    for (const Case& c : cases) {
        // The dot binds tighter than .*, so this reads as s.*(c.flag): the field of s that the
        // case points at. The flags are -1 for on and 0 for off.
        s.*c.flag = 0;
        Press(c.key);
        EXPECT_EQ(s.*c.flag, -1) << c.column;
        EXPECT_EQ(TextAt(25, c.column, 1), "Y") << c.column;
        EXPECT_EQ(s.screen.helpLineShown, 1);
        Press(c.key);  // the legend stays up with the new setting, not put away
        EXPECT_EQ(s.*c.flag, 0) << c.column;
        EXPECT_EQ(TextAt(25, c.column, 1), "N") << c.column;
        EXPECT_EQ(s.screen.helpLineShown, 1);
    }
}

TEST_F(SysopKeysTest, PrinterFlagGoesBackInTheDoorSys) {
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
    dir.Write("DOOR.SYS", test::DropFileFixture("door_sys/DOOR.SYS"));
    door.session.bbs.dropFilePath = dir.PathOf("DOOR.SYS");
    ReadDoorSys(door);
    ASSERT_EQ(test::LineOf(dir.Read("DOOR.SYS"), 7), "N");
    ASSERT_EQ(door.session.screen.displayOn, -1);

    Press(scan::F3);
    EXPECT_EQ(TextAt(25, 12, 1), "Y");
    WriteDropFile(door);
    EXPECT_EQ(test::LineOf(dir.Read("DOOR.SYS"), 7), "Y");

    Press(scan::F3);
    EXPECT_EQ(TextAt(25, 12, 1), "N");
    // The second write shows that a cleared flag is written too, and does not leave the Y of the
    // first write in the file.
    WriteDropFile(door);
    EXPECT_EQ(test::LineOf(dir.Read("DOOR.SYS"), 7), "N");
}

TEST_F(SysopKeysTest, SysopNextMarkOnlyInPcboardSessions) {
    UsePcboardCaller();
    DoorSession& s = door.session;
    Press(scan::AltX);
    EXPECT_EQ(s.writeBack.sysopNextFlag, "X");
    EXPECT_EQ(TextAt(24, 74, 1), "X");
    // Index 73 is column 74, the cell of the mark.
    EXPECT_EQ(Colours(24)[73], 'B') << "blinking";
    Press(scan::AltX);
    // A mark taken off is stored as one space, not as an empty string.
    EXPECT_EQ(s.writeBack.sysopNextFlag, " ");
    EXPECT_EQ(TextAt(24, 74, 1), " ");
    Press(scan::AltN);
    EXPECT_EQ(TextAt(24, 74, 1), "N");
    Press(scan::AltX);
    EXPECT_EQ(TextAt(24, 74, 1), "X") << "one key replaces the other's mark";

    // The key also works in this kind of session: the X set just before is taken off again.
    s.bbs.dropFileKind = dropkind::kUsersSys;
    Press(scan::AltX);
    EXPECT_EQ(s.writeBack.sysopNextFlag, " ");
}

TEST_F(SysopKeysTest, AltXInADoorSysSessionOnlyRedraws) {
    UseDoorSysCaller();
    DoorSession& s = door.session;
    UpdateStatusLine(door);
    const std::string row24 = Text(24), colours24 = Colours(24);
    ToggleSysopHelp(door);  // the legend, to see it replaced
    // Set directly, without a redraw, so the 40 on row 25 (45 - 5) can only come from the rows
    // that the key draws.
    s.writeBack.sysopTimeAdjust = 5;
    Press(scan::AltX);
    // Still empty, where a session that has the mark would hold "X" or a space.
    EXPECT_EQ(s.writeBack.sysopNextFlag, "");
    EXPECT_EQ(TextAt(25, 71, 3), " 40") << "the status rows drawn anew";
    EXPECT_EQ(Text(24), row24);
    EXPECT_EQ(Colours(24), colours24) << "no mark";
    EXPECT_EQ(s.screen.helpLineShown, 0);
}

TEST_F(SysopKeysTest, DisplaySwitchHidesTheMirrorWhichGoesOnAndComesBackWhole) {
    UseDoorSysCaller();
    DoorSession& s = door.session;
    UpdateStatusLine(door);
    ShowText(door, "Pick three digits", {.fg = 14, .row = 5, .col = 1});
    // Taken while the display is on; row 24 must still match it after the keys pressed with the
    // display off.
    const std::string statusBefore = Text(24);

    Press(scan::F9);
    EXPECT_EQ(s.screen.displayOn, 0);
    EXPECT_FALSE(console.Shown());
    EXPECT_EQ(TextAt(5, 1, 17), "Pick three digits") << "the model is left as it was";
    ShowText(door, "Your picks: 4 5 6", {.fg = 14, .row = 6, .col = 1});
    Press(scan::Up);
    Press(scan::Home);
    // The x is echoed, the backspace wipes it and ENTER ends the entry, so row 6 must be blank
    // again after its 17 characters of text; 80 - 17 leaves the 63 blanks checked below.
    keyboard.Type("x\b\r");
    Entry();
    EXPECT_EQ(TextAt(6, 1, 17), "Your picks: 4 5 6") << "mirrored while off";
    EXPECT_EQ(Text(6).substr(17), std::string(63, ' ')) << "the echo and its backspace too";
    EXPECT_EQ(Text(24), statusBefore) << "no status rows drawn while off";
    EXPECT_NE(Sent().find("Your picks: 4 5 6"), std::string::npos) << "the caller still sees it";
    EXPECT_EQ(s.writeBack.sysopTimeAdjust, -5) << "the keys keep working";
    EXPECT_EQ(s.screen.helpLineShown, 1);

    Press(scan::F9);
    EXPECT_EQ(s.screen.displayOn, -1);
    EXPECT_TRUE(console.Shown());
    EXPECT_EQ(TextAt(5, 1, 17), "Pick three digits");
    EXPECT_EQ(TextAt(6, 1, 17), "Your picks: 4 5 6");
    EXPECT_EQ(TextAt(24, 1, 24), "7 (28800E) Ann Lindqvist");
    // The time given while the display was off appears with the redraw: 45 + 5 = 50.
    EXPECT_EQ(TextAt(25, 71, 3), " 50");
    EXPECT_EQ(Colours(25), std::string(80, 'w'));
    EXPECT_EQ(s.screen.helpLineShown, 0) << "the redraw puts the legend away";
    EXPECT_TRUE(console.Model().CursorVisible());
    EXPECT_EQ(console.Model().CursorRow(), s.screen.cursorRow)
        << "the cursor where the caller's is";
    EXPECT_EQ(console.Model().CursorColumn(), s.screen.cursorColumn);
    // The window must end at row 23, or scrolling text would carry the status rows 24 and 25 away.
    EXPECT_EQ(console.Model().WindowBottom(), 23);
}

TEST_F(SysopKeysTest, RowsAfterTheKeysCellForCell) {
    // clang-format off
    const std::string status24 = "7 (28800E) Ann Lindqvist        Zorvane 1.10                           12 11:48 ";
    const std::string colours24 = "NNwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww";
    const std::string white = std::string(80, 'w');
    UseDoorSysCaller();
    // Fifteen minutes given make the 60 that stands in row 25 from here on.
    for (int i = 0; i < 3; ++i) Press(scan::Up);
    EXPECT_EQ(Text(24), status24);
    EXPECT_EQ(Colours(24), colours24);
    EXPECT_EQ(Text(25),    "G (12-20-26)  Sec(0)=50   Times On= 5   Up:Dn=3:14         HOME=Help   60 12:00 ");
    EXPECT_EQ(Colours(25), white);

    Press(scan::F3);
    // The codes 0x18 to 0x1b are the up, down, right and left arrows of the PC character set. The
    // space after each escape is needed, as a hex digit there would be read as part of the code.
    EXPECT_EQ(Text(24),    "7  \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract Level  ");
    EXPECT_EQ(Colours(24), colours24);
    EXPECT_EQ(Text(25),    "  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[N]  F8=Dump  F9=Display  F10=Chat ");
    EXPECT_EQ(Colours(25), white);

    // Off and on again: the redraw replaces the legend with the status rows, which must match the
    // earlier ones in every cell.
    Press(scan::F9);
    Press(scan::F9);
    EXPECT_EQ(Text(24), status24);
    EXPECT_EQ(Colours(24), colours24);
    EXPECT_EQ(Text(25),    "G (12-20-26)  Sec(0)=50   Times On= 5   Up:Dn=3:14         HOME=Help   60 12:00 ");
    EXPECT_EQ(Colours(25), white);

    UsePcboardCaller();
    Press(scan::AltX);
    EXPECT_EQ(Text(24),    "12(28800E) Ann Lindqvist        Zorvane 1.10                           12X11:48 ");
    EXPECT_EQ(Colours(24), "NNwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwBwwwwww");
    Press(scan::AltX);
    EXPECT_EQ(Text(24),    "12(28800E) Ann Lindqvist        Zorvane 1.10                           12 11:48 ");
    // Taking the mark off blanks the character but leaves its cell in the blinking colour, so this
    // row still has a B at column 74.
    EXPECT_EQ(Colours(24), "NNwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwBwwwwww");
    EXPECT_EQ(Text(25),    "G (12-20-26)  Sec(0)=50   Times On=1,234  Up:Dn=3:14       HOME=Help   60 12:00 ");
    EXPECT_EQ(Colours(25), white);
    // clang-format on
}

TEST_F(SysopKeysTest, F8SendsTheCallerBackWithTheGoodbye) {
    UseRemoteAnsiCaller();
    door.session.bbs.doorName = "Zorvane";
    // The session ends inside Press, so its result never arrives; the status 0 from RunToEnd is
    // what can be checked.
    EXPECT_EQ(RunToEnd([&] { Press(scan::F8); }), 0);
    EXPECT_NE(Sent().find("Thank you for using"), std::string::npos);
}

TEST_F(SysopKeysTest, EscapeAndChatKeysOutsideTheirPlaceDoNothing) {
    UseDoorSysCaller();
    UpdateStatusLine(door);
    const std::string before = Text(24) + Text(25);
    EXPECT_FALSE(HandleSysopKey(door, "\x1b")) << "ESC outside chat is an ordinary key";
    // Chat stays marked as active to the end of the test, so PgUp is tried during chat as well.
    door.session.screen.chatActive = 1;
    EXPECT_FALSE(Press(scan::F10)) << "F10 during chat";
    // The one key here with a true result: the same ESC gave false before chat was active.
    EXPECT_TRUE(HandleSysopKey(door, "\x1b")) << "ESC during chat ends the chat line";
    EXPECT_FALSE(Press(scan::PgUp));
    EXPECT_EQ(Text(24) + Text(25), before);
    EXPECT_EQ(Sent(), "");
}

TEST_F(SysopKeysTest, KeysPressedWhileThePromptWaitsAreServedThere) {
    UseDoorSysCaller();
    DoorSession& s = door.session;
    // Scheduled before the entry starts, because the clock moves on only while the prompt waits.
    // Keys typed at the keyboard are the SysOp's, and what is fed to the line is the caller's.
    clock.ScheduleAt(5000, [&] { keyboard.TypeExtended(scan::Up); });
    clock.ScheduleAt(7000, [&] { keyboard.TypeExtended(scan::Right); });
    clock.ScheduleAt(8000, [&] { keyboard.TypeExtended(scan::Home); });
    std::string legend;
    // Row 25 is copied a second after HOME and a second before the caller's ENTER, which proves
    // that the legend was drawn during the wait and not after it.
    clock.ScheduleAt(9000, [&] { legend = Text(25); });
    clock.ScheduleAt(10000, [&] { line->Feed("42\r"); });
    Entry();
    EXPECT_EQ(s.input.lastKeys, "42") << "the caller's entry is untouched";
    EXPECT_EQ(s.writeBack.sysopTimeAdjust, -5);
    // One press of the right arrow on level 50.
    EXPECT_EQ(s.account.securityLevel, 51);
    EXPECT_EQ(legend.substr(2, 8), "F3=Print");
    EXPECT_EQ(s.screen.helpLineShown, 1);
}

}  // namespace
}  // namespace zorvane
