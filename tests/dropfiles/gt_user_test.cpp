// GTUSER.BBS: the fields between the blanks of its one line, the level coded in its first
// character, the minutes on entry from the time limits and the logon time, and a file that is
// never written back.
#include "dropfiles/gt_user.h"

#include <gtest/gtest.h>

#include <string>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_write.h"
#include "dropfiles/written_back.h"
#include "platform/os/failure.h"

namespace zorvane {
namespace {

// Checks the GTUSER.BBS reader at two levels. Tests on this fixture put a file in a temporary
// directory, set the clock where the minutes matter and call ReadGtUser, so the path, the time and
// the failure's location take part. The plain tests hand text and a minute of the day straight to
// GtUserLevelOf and ApplyGtUserLine. The line has nine fields, so eight blanks must be found
// before it counts as complete. One last test goes on to WriteDropFile and compares the directory
// with what was there before.
class GtUserTest : public test::DropFileTest {};

TEST_F(GtUserTest, RealisticLineGivesEveryField) {
    // The reader takes the current time from this clock, so it must stand at 12:00 before the call
    // for the minutes on entry to come out as 35.
    clock.SetWallClock(WallTime{2026, 12, 22, 12, 0, 0});
    Place("gt_user/GTUSER.BBS", "GT/GTUSER.BBS");
    door.session.port.comPort = 2;  // from the configuration, before the reader runs
    door.session.bbs.nodeNumber = 3;
    ReadGtUser(door);
    const DoorSession& s = door.session;
    EXPECT_EQ(s.bbs.dropFileKind, dropkind::kGtUser);
    EXPECT_EQ(s.account.securityLevel, 52) << "A";
    EXPECT_EQ(s.account.firstName, "JOHN");
    EXPECT_EQ(s.account.lastName, "SMITH");
    EXPECT_EQ(s.account.userName, "JOHN SMITH");
    EXPECT_EQ(s.port.portSpeed, "19200");
    EXPECT_EQ(s.port.connectSpeed, "14400");
    EXPECT_EQ(s.port.localMode, 0);
    EXPECT_EQ(s.screen.graphicsAllowed, -1);
    EXPECT_EQ(s.account.lastCallDate, "12-20-26");
    EXPECT_EQ(s.account.logonTime, "11:50");
    EXPECT_EQ(s.account.logonMinute, 11 * 60 + 50);
    EXPECT_EQ(s.account.minutesAtEntry, 35) << "limits 60 and 45, on for 10 minutes";
    EXPECT_EQ(s.screen.displayOn, -1);
    // The line has no field for the number of calls, so this 1 is the reader's own value.
    EXPECT_EQ(s.account.timesOn, 1);
    EXPECT_EQ(s.port.comPort, 2) << "the configuration's port stays";
    EXPECT_EQ(s.bbs.nodeNumber, 3);
}

TEST_F(GtUserTest, FixturesAsBbsesWriteThem) {
    struct Case {
        const char* fixture;
        const char* name;
        WallTime now;
        i32 level;
        const char* userName;
        const char* connectSpeed;
        i16 localMode;
        i16 graphics;
        i16 minutes;
    } cases[] = {
        // A lone ";" as the last name is a blank.
        {"gt_user/local/GTUSER.BBS",
         "local/GTUSER.BBS",
         {2026, 12, 22, 12, 0, 0},
         62,
         "SYSOP  ",
         "LOCAL",
         1,
         -1,
         999},
        {"gt_user/linux/gtuser.bbs",
         "linux/gtuser.bbs",
         {2026, 12, 22, 12, 0, 0},
         1,
         "Mary Ellen",
         "38400",
         0,
         0,
         88},
        // The first limit with a sign blank before it; logged on before midnight.
        {"gt_user/sign_blank/GTUSER.BBS",
         "sign/GTUSER.BBS",
         {2026, 12, 20, 0, 5, 0},
         53,
         "JANE DOE",
         "2400",
         0,
         -1,
         35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Each case starts from an empty session; otherwise a value left by the case before could
        // pass for one read from this line.
        door.session = DoorSession{};
        clock.SetWallClock(c.now);
        Place(c.fixture, c.name);
        ReadGtUser(door);
        const DoorSession& s = door.session;
        EXPECT_EQ(s.account.securityLevel, c.level);
        // The name is the first name, one blank and the last name, not trimmed: SYSOP with a blank
        // last name is 5 + 1 + 1 = 7 characters.
        EXPECT_EQ(s.account.userName, c.userName);
        EXPECT_EQ(s.port.connectSpeed, c.connectSpeed);
        EXPECT_EQ(s.port.localMode, c.localMode);
        EXPECT_EQ(s.screen.graphicsAllowed, c.graphics);
        EXPECT_EQ(s.account.minutesAtEntry, c.minutes);
    }
}

// Levels fall through the digits, then the capitals, then the small letters: '9' is 62 - 9 = 53,
// 'Z' is 52 - 25 = 27 and 'z' is 26 - 25 = 1. The other characters tried give 63, among them '/',
// ':', '@' and '{', which lie right beside the ranges.
TEST(GtUserLevel, FirstCharacterCodesTheLevel) {
    struct Case {
        char code;
        i32 level;
    } cases[] = {
        {'0', 62}, {'9', 53}, {'A', 52}, {'Z', 27}, {'a', 26},    {'z', 1},
        {'#', 63}, {'/', 63}, {':', 63}, {'@', 63}, {'\xe1', 63}, {'{', 63},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GtUserLevelOf(c.code), c.level) << c.code;
    }
}

// Logon at 23:55 seen at 00:05 is 5 - 1435 = -1430, which is taken as 10 minutes across midnight,
// while the -2 of a logon at 12:02 counts as no time used. The result may go below zero, as in 30
// - 60 = -30, but stops at the 16-bit floor: -32768 - 1 stays -32768 instead of wrapping.
TEST(GtUserLine, MinutesOnEntryAreTheSmallerLimitLessTheMinutesSinceLogon) {
    struct Case {
        const char* limits;
        const char* logon;
        int now;
        i16 minutes;
    } cases[] = {
        {"60 45", "11:50", 12 * 60, 35},  {"45 60", "11:50", 12 * 60, 35},
        {"60 45", "12:00", 12 * 60, 45},  {"60 45", "23:55", 5, 35},  // logged on before midnight
        {"60 45", "12:02", 12 * 60, 45},  // the BBS's clock a little ahead
        {"30 45", "11:00", 12 * 60, -30}, {"32767 -32768", "12:00", 12 * 60 + 1, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.limits) + " " + c.logon);
        DoorSession s;
        ApplyGtUserLine(
            s, std::string("A JOHN SMITH 2400 ANSI 12-20-26 ") + c.limits + " " + c.logon, c.now);
        EXPECT_EQ(s.account.minutesAtEntry, c.minutes);
    }
}

// Without a comma the whole field is the connect rate and the port speed stays empty. LOCAL in the
// connect rate makes the session local, with or without a port speed; an empty rate does not.
TEST(GtUserLine, RatesBeforeAndAfterTheComma) {
    struct Case {
        const char* rates;
        const char* portSpeed;
        const char* connectSpeed;
        i16 localMode;
    } cases[] = {
        {"19200,14400", "19200", "14400", 0}, {"2400", "", "2400", 0}, {"LOCAL", "", "LOCAL", 1},
        {"38400,LOCAL", "38400", "LOCAL", 1}, {",", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rates);
        DoorSession s;
        ApplyGtUserLine(s, std::string("A JOHN SMITH ") + c.rates + " ANSI 12-20-26 60 45 11:50",
                        12 * 60);
        EXPECT_EQ(s.port.portSpeed, c.portSpeed);
        EXPECT_EQ(s.port.connectSpeed, c.connectSpeed);
        EXPECT_EQ(s.port.localMode, c.localMode);
    }
}

// Blanks are counted, not words: the line ending in "6 " has seven of them, one short, although
// its last blank has nothing after it.
TEST(GtUserLine, FewerBlanksThanTheLayoutIsIllegalFunctionCall) {
    for (const char* line :
         {"", "A", "A JOHN SMITH 2400 ANSI 12-20-26 60 45", "A JOHN SMITH 2400 ANSI 12-20-26 60",
          "A JOHN SMITH 2400 ANSI 12-20-26 6 ", "A  B"}) {
        SCOPED_TRACE(line);
        DoorSession s;
        try {
            ApplyGtUserLine(s, line, 0);
            // ADD_FAILURE lets the loop go on to the remaining lines, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "read a line without its eight blanks";
        } catch (const RuntimeFailure& failure) {
            EXPECT_EQ(failure.number, 5);
        }
    }
}

TEST_F(GtUserTest, ShortLineIsIllegalFunctionCallAtLocation45) {
    Place("gt_user/short/GTUSER.BBS", "GTUSER.BBS");
    try {
        ReadGtUser(door);
        FAIL() << "read a line without its eight blanks";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.number, 5);
        EXPECT_EQ(failure.location, 45);
    }
}

TEST_F(GtUserTest, MissingFileIsReportedAtLocation45) {
    UsePath("GTUSER.BBS");
    ExpectMissingFileReport([&] { ReadGtUser(door); }, 45);
}

TEST_F(GtUserTest, TheFileIsLeftUntouchedOnExit) {
    Place("gt_user/GTUSER.BBS", "GTUSER.BBS");
    ReadGtUser(door);
    const std::string before = dir.Read("GTUSER.BBS");
    DoorSession& s = door.session;
    // These three changes would show in the file if it were written. WriteDropFile still returns
    // true, so having nothing to write counts as success, and the listing proves that no second
    // file appears beside the first.
    s.writeBack.minutesLeft = 3;
    s.account.securityLevel = 99;
    s.writeBack.printerOn = -1;
    EXPECT_TRUE(WriteDropFile(door));
    EXPECT_EQ(dir.Read("GTUSER.BBS"), before);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"GTUSER.BBS"});
}

}  // namespace
}  // namespace zorvane
