// SFDOORS.DAT: the fields of its lines, the TRUE/FALSE words, the logon second, the seconds
// gained in line 16 with the games' charge, and the file written back whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/sf_doors_kept.h"
#include "dropfiles/written_back.h"
#include "support/failure_number.h"

namespace zorvane {
namespace {

class SfDoorsTest : public test::DropFileTest {
  protected:
    // The lines of a file, each ended by CR LF.
    static std::string Lines(const std::vector<std::string>& lines) {
        // The last line gets its CR LF as well, so a missing or doubled line end at the end of the
        // file fails the comparison.
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }
};

TEST_F(SfDoorsTest, RealisticFileGivesEveryField) {
    // The time accounting and the date of the last call come from this clock, so it is set before
    // reading.
    clock.SetWallClock(WallTime{2026, 12, 22, 12, 0, 0});
    Place("sf_doors/SFDOORS.DAT", "SF/SFDOORS.DAT");
    ReadSfDoors(door);
    const DoorSession& s = door.session;
    EXPECT_EQ(s.bbs.dropFileKind, dropkind::kSfDoors);
    EXPECT_EQ(s.account.userRecord, 42);
    EXPECT_EQ(s.account.userName, "JOHN SMITH");
    EXPECT_EQ(s.account.password, "SECRET");
    EXPECT_EQ(s.account.firstName, "JOHN");
    EXPECT_EQ(s.port.connectSpeed, "14400");
    EXPECT_EQ(s.port.comPort, 2);
    EXPECT_EQ(s.account.minutesAtEntry, 47);
    // This line, like the others in SfDoorsKept, is held so that it can be written back.
    EXPECT_EQ(s.kept.Of<SfDoorsKept>().line8, 43200);
    EXPECT_EQ(s.kept.Of<SfDoorsKept>().line9, "C:\\SF");
    EXPECT_EQ(s.kept.Of<SfDoorsKept>().line10, "TRUE");
    EXPECT_TRUE(s.screen.ansiActive);
    EXPECT_TRUE(s.screen.graphicsAllowed);
    EXPECT_EQ(s.account.securityLevel, 50);
    EXPECT_EQ(s.account.totalUploads, 3);
    EXPECT_EQ(s.account.totalDownloads, 17);
    EXPECT_EQ(s.account.timeAllowed, 60);
    EXPECT_EQ(s.account.logonSecond, 41400);
    EXPECT_EQ(s.account.logonTime, "11:30");
    EXPECT_EQ(s.account.logonMinute, 12 * 60) << "the time accounting starts at the door's start";
    // The file says 120 minutes, which is held as 7200 seconds.
    EXPECT_EQ(s.kept.Of<SfDoorsKept>().line16, 120 * 60);
    EXPECT_EQ(s.kept.Of<SfDoorsKept>().line17, "FALSE");
    EXPECT_EQ(s.kept.Of<SfDoorsKept>().line18, "FALSE");
    EXPECT_EQ(s.kept.Of<SfDoorsKept>().line19, "FALSE");
    EXPECT_EQ(s.kept.Of<SfDoorsKept>().line20, "19200");
    EXPECT_TRUE(s.port.errorCorrected);
    EXPECT_EQ(s.kept.Of<SfDoorsKept>().line22, "1");
    EXPECT_EQ(s.kept.Of<SfDoorsKept>().line23, "4");
    EXPECT_EQ(s.bbs.nodeNumber, 1);
    EXPECT_EQ(s.kept.Of<SfDoorsKept>().line25, 20);
    EXPECT_EQ(s.account.filesDownloadedToday, 2);
    EXPECT_EQ(s.account.maxDailyDownloadK, 2048);
    EXPECT_EQ(s.account.dailyDownloadK, 512);
    EXPECT_EQ(s.account.totalUploadK, 300);
    EXPECT_EQ(s.account.totalDownloadK, 1500);
    EXPECT_EQ(s.account.homePhone, "503-555-0134");
    EXPECT_EQ(s.account.city, "PORTLAND, OR");
    EXPECT_EQ(s.kept.Of<SfDoorsKept>().line33, "");
    EXPECT_TRUE(s.screen.displayOn);
    // None of the lines holds a date, so this is the clock's own day, and the single call below
    // has no line behind it either.
    EXPECT_EQ(s.account.lastCallDate, "12-22-26");
    EXPECT_EQ(s.account.timesOn, 1);
}

TEST_F(SfDoorsTest, FixturesAsBbsesWriteThem) {
    struct Case {
        const char* fixture;
        const char* name;
        const char* connectSpeed;
        bool ansi;
        bool errorCorrected;
        const char* logonTime;
        i32 line16;
        const char* line33;
    } cases[] = {
        {"sf_doors/local/SFDOORS.DAT", "local/SFDOORS.DAT", "LOCAL", true, false, "9:5", 0, "-1"},
        {"sf_doors/linux/sfdoors.dat", "linux/sfdoors.dat", "38400", false, true, "11:6", -1800,
         ""},
        {"sf_doors/short/SFDOORS.DAT", "short/SFDOORS.DAT", "2400", false, false, "0:0", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // A new session for each file, so a line missing from the short one cannot show the value
        // of the file before it.
        door.session = DoorSession{};
        Place(c.fixture, c.name);
        ReadSfDoors(door);
        const DoorSession& s = door.session;
        EXPECT_EQ(s.port.connectSpeed, c.connectSpeed);
        EXPECT_EQ(s.screen.ansiActive, c.ansi);
        EXPECT_EQ(s.screen.graphicsAllowed, c.ansi);
        EXPECT_EQ(s.port.errorCorrected, c.errorCorrected);
        EXPECT_EQ(s.account.logonTime, c.logonTime);
        EXPECT_EQ(s.kept.Of<SfDoorsKept>().line16, c.line16);
        EXPECT_EQ(s.kept.Of<SfDoorsKept>().line33, c.line33);
    }
}

TEST_F(SfDoorsTest, WordTrueInAnyCaseTurnsAnsiColourAndErrorCorrectionOn) {
    // The word must match as a whole, whatever its case: "TRUE!" and "YES" count as off, and so
    // does an empty line.
    for (const auto& [word, on] : std::vector<std::pair<std::string, bool>>{{"TRUE", true},
                                                                            {"true", true},
                                                                            {"True", true},
                                                                            {"FALSE", false},
                                                                            {"YES", false},
                                                                            {"TRUE!", false},
                                                                            {"", false}}) {
        SCOPED_TRACE(word);
        door.session = DoorSession{};
        std::vector<std::string> lines(21, "1");
        lines[9] = word;
        lines[20] = word;
        dir.Write("SFDOORS.DAT", Lines(lines));
        UsePath("SFDOORS.DAT");
        ReadSfDoors(door);
        EXPECT_EQ(door.session.screen.ansiActive, on);
        EXPECT_EQ(door.session.screen.graphicsAllowed, on);
        EXPECT_EQ(door.session.port.errorCorrected, on);
        // The text itself is kept beside the flag, so a file that said "true" gets "true" back and
        // not "TRUE".
        EXPECT_EQ(door.session.kept.Of<SfDoorsKept>().line10, word) << "kept as read";
    }
}

// Line 16 is in minutes, like the games' charge taken off it: 120 less a 3-minute charge is
// 117, and a 5-minute prize gives 125.
TEST_F(SfDoorsTest, WrittenBackWithTheNewMinutesLevelAndLine16LessTheGamesMinutes) {
    struct Case {
        i16 gameMinutes;
        const char* line16;
    } cases[] = {{0, "120"}, {3, "117"}, {-5, "125"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameMinutes);
        door.session = DoorSession{};
        // The file is placed again for each case because the write below replaces it; without
        // this, the third case would start from 117 instead of 120.
        Place("sf_doors/SFDOORS.DAT", "SFDOORS.DAT");
        ReadSfDoors(door);
        DoorSession& s = door.session;
        s.writeBack.minutesLeft = 40;
        s.account.securityLevel = 60;
        s.writeBack.gameMinutes = c.gameMinutes;
        s.writeBack.printerOn = true;  // flags the format has no line for change nothing
        s.writeBack.pageBell = true;
        s.writeBack.callerAlarm = true;
        WriteSfDoors(door);
        EXPECT_EQ(dir.Read("SFDOORS.DAT"),
                  Lines({"42",           "JOHN SMITH",  "SECRET", "JOHN",   "14400", "2",
                         "40",           "43200",       "C:\\SF", "TRUE",   "60",    "3",
                         "17",           "60",          "41400",  c.line16, "FALSE", "FALSE",
                         "FALSE",        "19200",       "TRUE",   "1",      "4",     "1",
                         "20",           "2",           "2048",   "512",    "300",   "1500",
                         "503-555-0134", "PORTLAND, OR"}));
    }
}

TEST_F(SfDoorsTest, LocalSessionWritesRateZeroAndKeepsLine33) {
    Place("sf_doors/local/SFDOORS.DAT", "SFDOORS.DAT");
    ReadSfDoors(door);
    door.session.writeBack.minutesLeft = 990;
    WriteSfDoors(door);
    EXPECT_EQ(dir.Read("SFDOORS.DAT"), Lines({"1",
                                              "RICHARD HOLLOWAY",
                                              "SYSOP",
                                              "RICHARD",
                                              "0",
                                              "0",
                                              "990",
                                              "43200",
                                              "C:\\SF",
                                              "true",
                                              "255",
                                              "0",
                                              "0",
                                              "999",
                                              "32700",
                                              "0",
                                              "FALSE",
                                              "FALSE",
                                              "FALSE",
                                              "19200",
                                              "FALSE",
                                              "1",
                                              "1",
                                              "1",
                                              "99",
                                              "0",
                                              "9999",
                                              "0",
                                              "0",
                                              "0",
                                              "503-555-0100",
                                              "PORTLAND, OR",
                                              "-1"}));
}

TEST_F(SfDoorsTest, LowerCaseFileIsRewrittenUnderItsOwnNameWithCrLf) {
    Place("sf_doors/linux/sfdoors.dat", "sfdoors.dat");
    ReadSfDoors(door);
    door.session.writeBack.minutesLeft = 100;
    door.session.writeBack.gameMinutes = 1;
    WriteSfDoors(door);
    // The writer uses the name found on disk. A file called SFDOORS.DAT beside it, or a leftover
    // from writing, would make this list longer.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"sfdoors.dat"});
    EXPECT_EQ(dir.Read("sfdoors.dat"), Lines({"7",
                                              "Mary Ellen",
                                              "hunter2",
                                              "Mary",
                                              "38400",
                                              "1",
                                              "100",
                                              "43100",
                                              "/opt/sf",
                                              "FALSE",
                                              "20",
                                              "0",
                                              "5",
                                              "120",
                                              "40000",
                                              "-31",
                                              "FALSE",
                                              "FALSE",
                                              "TRUE",
                                              "38400",
                                              "TRUE",
                                              "2",
                                              "1",
                                              "3",
                                              "10",
                                              "1",
                                              "1024",
                                              "100",
                                              "12",
                                              "34",
                                              "+351 21 555 0199",
                                              "Lisbon, Portugal"}));
}

TEST_F(SfDoorsTest, ShortFileIsWrittenBackWithAllItsLines) {
    Place("sf_doors/short/SFDOORS.DAT", "SFDOORS.DAT");
    ReadSfDoors(door);
    door.session.writeBack.minutesLeft = 25;
    WriteSfDoors(door);
    std::vector<std::string> lines = {"42", "JOHN SMITH", "SECRET", "JOHN", "2400", "1", "25"};
    for (const char* rest : {"0",     "", "", "0", "0", "0", "0", "0", "0", "",  "", "", "",
                             "FALSE", "", "", "0", "0", "0", "0", "0", "0", "0", "", ""}) {
        lines.push_back(rest);
    }
    EXPECT_EQ(dir.Read("SFDOORS.DAT"), Lines(lines));
}

TEST_F(SfDoorsTest, LineSixteenTooBigToKeepIsAnOverflowAtLocation120) {
    // The values are minutes in the file and are multiplied by 60 for a signed 32-bit field.
    // 35791395 * 60 = 2147483700 is past the top, 2147483647, and its negative is past the bottom;
    // the first value does not even fit before multiplying. Each must give error 6, not a wrapped
    // number.
    for (const char* seconds : {"99999999999", "35791395", "-35791395"}) {
        SCOPED_TRACE(seconds);
        std::vector<std::string> lines(16, "1");
        lines[15] = seconds;
        dir.Write("SFDOORS.DAT", Lines(lines));
        UsePath("SFDOORS.DAT");
        EXPECT_EQ(test::FailurePlace([&] { ReadSfDoors(door); }), std::make_pair(6, 120));
    }
    std::vector<std::string> lines(16, "1");
    // One minute less fits: 35791394 * 60 = 2147483640, seven below the limit. The path set in the
    // loop is still in force, so the file is simply replaced and read.
    lines[15] = "35791394";  // the most seconds that are kept
    dir.Write("SFDOORS.DAT", Lines(lines));
    ReadSfDoors(door);
    EXPECT_EQ(door.session.kept.Of<SfDoorsKept>().line16, 35791394 * 60);
}

TEST_F(SfDoorsTest, MissingFileIsReportedAtLocation120) {
    UsePath("SFDOORS.DAT");
    // The file is never created, just named, so opening it is what fails.
    ExpectMissingFileReport([&] { ReadSfDoors(door); }, 120);
}

TEST_F(SfDoorsTest, FailedWriteKeepsTheOldFileAndReportsLocation9922) {
    Place("sf_doors/SFDOORS.DAT", "SFDOORS.DAT");
    ReadSfDoors(door);
    // The file said 47 minutes. Changing them to 12 makes the new text differ from the old, so a
    // write that got through in spite of the failure could not go unnoticed.
    door.session.writeBack.minutesLeft = 12;
    ExpectFailedWriteKeepsTheOldFile("SFDOORS.DAT", 9922);
}

}  // namespace
}  // namespace zorvane
