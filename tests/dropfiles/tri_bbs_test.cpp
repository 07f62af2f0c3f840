// TRIBBS.SYS: lines kept as the BBS wrote them, blanks included, the Y/N flags taken trimmed,
// the rates where "0" means a local session, and the file written back line for line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/tri_bbs_kept.h"
#include "dropfiles/written_back.h"

namespace zorvane {
namespace {

// Runs TRIBBS.SYS files through ReadTriBbs and WriteTriBbs and checks the session fields and the
// bytes that come out. A test first puts a file in place, with Place or with dir.Write and
// UsePath, then reads it into door.session; the writing tests may change that session before
// WriteTriBbs. The read has to come first, because the lines the session leaves alone are written
// from what the read kept. Realistic holds the eighteen lines of the usual caller and Lines joins
// them, so a test can change one line by its index and compare a whole file.
class TriBbsTest : public test::DropFileTest {
  protected:
    // The last line gets its CR LF too, so an exact comparison with this text also demands a line
    // end at the close of the file. No lines at all give an empty string.
    static std::string Lines(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }
    // The realistic file's lines.
    static std::vector<std::string> Realistic() {
        return {"17",
                "JOHN SMITH",
                "SECRET",
                "50",
                "N",
                "Y",
                "47",
                "503-555-0134",
                "PORTLAND, OR",
                "04/12/61",
                "1",
                "2",
                "14400",
                "19200",
                "N",
                "Y",
                "THE CRYSTAL PALACE",
                "RICHARD HOLLOWAY"};
    }
};

TEST_F(TriBbsTest, RealisticFileGivesEveryField) {
    // The format has no line for the logon time, so the read takes it from the clock. It must be
    // set before ReadTriBbs for the 15:45 expected below.
    clock.SetWallClock(WallTime{2026, 12, 22, 15, 45, 0});
    door.session.bbs.sysopFirstName = "Sam";  // from the configuration
    door.session.bbs.sysopLastName = "Sysop";
    Place("tri_bbs/TRIBBS.SYS", "TRI/TRIBBS.SYS");
    ReadTriBbs(door);
    const DoorSession& s = door.session;
    EXPECT_EQ(s.bbs.dropFileKind, dropkind::kTriBbs);
    EXPECT_EQ(s.account.userRecord, 17);
    EXPECT_EQ(s.account.userName, "JOHN SMITH");
    EXPECT_EQ(s.account.firstName, "JOHN");
    EXPECT_EQ(s.account.password, "SECRET");
    EXPECT_EQ(s.account.securityLevel, 50);
    EXPECT_EQ(s.account.expertMode, "N");
    EXPECT_TRUE(s.screen.ansiActive);
    EXPECT_FALSE(s.screen.graphicsAllowed) << "the file says nothing about colour";
    EXPECT_EQ(s.account.minutesAtEntry, 47);
    EXPECT_EQ(s.account.homePhone, "503-555-0134");
    EXPECT_EQ(s.account.city, "PORTLAND, OR");
    EXPECT_EQ(s.account.birthDate, "04/12/61");
    EXPECT_EQ(s.bbs.nodeNumber, 1);
    EXPECT_EQ(s.port.comPort, 2);
    EXPECT_EQ(s.port.connectSpeed, "14400");
    EXPECT_EQ(s.port.portSpeed, "19200");
    EXPECT_EQ(s.kept.Of<TriBbsKept>().line15, "N");
    EXPECT_TRUE(s.port.errorCorrected);
    EXPECT_EQ(s.bbs.systemName, "THE CRYSTAL PALACE");
    EXPECT_EQ(s.bbs.sysopName, "RICHARD HOLLOWAY");
    EXPECT_EQ(s.bbs.sysopFirstName, "RICHARD");
    EXPECT_EQ(s.bbs.sysopLastName, "HOLLOWAY");
    EXPECT_TRUE(s.screen.displayOn);
    EXPECT_EQ(s.account.logonTime, "15:45");
    // Minutes since midnight: 15 * 60 + 45 = 945.
    EXPECT_EQ(s.account.logonMinute, 15 * 60 + 45);
    // No line of the file gives a number of calls or a last call date, so the session has to end
    // up with these fixed values.
    EXPECT_EQ(s.account.timesOn, 1);
    EXPECT_EQ(s.account.lastCallDate, "01-01-80");
}

TEST_F(TriBbsTest, FixturesAsBbsesWriteThem) {
    struct Case {
        const char* fixture;
        const char* name;
        // Compared with its blanks: the third case expects "JOHN SMITH " with the blank at the
        // end, while the first name cut from it is plain "JOHN".
        const char* userName;
        const char* firstName;
        const char* expertMode;
        bool ansi;
        const char* connectSpeed;
        const char* portSpeed;
        bool errorCorrected;
        const char* sysopName;
        const char* sysopFirst;
        const char* sysopLast;
    } cases[] = {
        {"tri_bbs/local/TRIBBS.SYS", "local/TRIBBS.SYS", "RICHARD HOLLOWAY", "RICHARD", "Y", false,
         "LOCAL", "LOCAL", false, "RICHARD HOLLOWAY", "RICHARD", "HOLLOWAY"},
        // Blanks around the flags and the SysOp's name, the port rate 0 after a connect rate.
        {"tri_bbs/linux/tribbs.sys", "linux/tribbs.sys", "Mary Ellen", "Mary", "N", true, "2400",
         "2400", false, "Ann Lee", "Ann", "Lee"},
        {"tri_bbs/trailing_blank/TRIBBS.SYS", "blank/TRIBBS.SYS", "JOHN SMITH ", "JOHN", "N", true,
         "14400", "19200", true, "RICHARD HOLLOWAY", "RICHARD", "HOLLOWAY"},
        // Twelve lines, as far as the port: the rest is empty, and the configuration's SysOp
        // names stay.
        {"tri_bbs/short/TRIBBS.SYS", "short/TRIBBS.SYS", "JOHN SMITH", "JOHN", "N", false, "", "",
         false, "", "Sam", "Sysop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // A new session for each fixture, so that a value left by the file before cannot satisfy a
        // check. The reset also clears the SysOp's names, which is why they are set again.
        door.session = DoorSession{};
        door.session.bbs.sysopFirstName = "Sam";
        door.session.bbs.sysopLastName = "Sysop";
        Place(c.fixture, c.name);
        ReadTriBbs(door);
        const DoorSession& s = door.session;
        EXPECT_EQ(s.account.userName, c.userName);
        EXPECT_EQ(s.account.firstName, c.firstName);
        EXPECT_EQ(s.account.expertMode, c.expertMode);
        EXPECT_EQ(s.screen.ansiActive, c.ansi);
        // Stays false even in the cases where ANSI is on: the one flag must not switch on the
        // other.
        EXPECT_FALSE(s.screen.graphicsAllowed);
        EXPECT_EQ(s.port.connectSpeed, c.connectSpeed);
        EXPECT_EQ(s.port.portSpeed, c.portSpeed);
        EXPECT_EQ(s.port.errorCorrected, c.errorCorrected);
        EXPECT_EQ(s.bbs.sysopName, c.sysopName);
        EXPECT_EQ(s.bbs.sysopFirstName, c.sysopFirst);
        EXPECT_EQ(s.bbs.sysopLastName, c.sysopLast);
    }
}

// A connect rate of 0 becomes LOCAL and goes back to the file as 0. A port rate of 0 takes over
// the connect rate: "2400" and "0" are read as 2400 twice and written as 2400 twice, so the 0 does
// not come back. Blanks are ignored when looking for the 0 but kept in a real rate, so " 2400" and
// " 0 " give " 2400" for both.
TEST_F(TriBbsTest, RatesOfZeroMeanALocalSession) {
    struct Case {
        const char* line13;
        const char* line14;
        const char* connectSpeed;
        const char* portSpeed;
        const char* written13;
        const char* written14;
    } cases[] = {
        {"0", "0", "LOCAL", "LOCAL", "0", "0"},
        {"0 ", "0", "LOCAL", "LOCAL", "0", "0"},
        {"2400", "0", "2400", "2400", "2400", "2400"},
        {"2400", "19200", "2400", "19200", "2400", "19200"},
        {"0", "19200", "LOCAL", "19200", "0", "19200"},
        {" 2400", " 0 ", " 2400", " 2400", " 2400", " 2400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line13) + "|" + c.line14);
        door.session = DoorSession{};
        std::vector<std::string> lines = Realistic();
        lines[12] = c.line13;
        lines[13] = c.line14;
        dir.Write("TRIBBS.SYS", Lines(lines));
        UsePath("TRIBBS.SYS");
        ReadTriBbs(door);
        EXPECT_EQ(door.session.port.connectSpeed, c.connectSpeed);
        EXPECT_EQ(door.session.port.portSpeed, c.portSpeed);
        WriteTriBbs(door);
        const std::string written = dir.Read("TRIBBS.SYS");
        EXPECT_NE(
            written.find(std::string("\r\n") + c.written13 + "\r\n" + c.written14 + "\r\nN\r\n"),
            std::string::npos)
            << written;
    }
}

TEST_F(TriBbsTest, WrittenBackWithTheNewMinutesAndLevel) {
    Place("tri_bbs/TRIBBS.SYS", "TRIBBS.SYS");
    ReadTriBbs(door);
    DoorSession& s = door.session;
    s.writeBack.minutesLeft = 40;
    s.account.securityLevel = 60;
    s.writeBack.printerOn = true;  // flags the format has no line for change nothing
    s.writeBack.pageBell = true;
    s.writeBack.callerAlarm = true;
    WriteTriBbs(door);
    // The whole file is compared, so a change in any line but 4 and 7 fails the test, including
    // one caused by the three flags above.
    std::vector<std::string> expected = Realistic();
    expected[3] = "60";
    expected[6] = "40";
    EXPECT_EQ(dir.Read("TRIBBS.SYS"), Lines(expected));
}

TEST_F(TriBbsTest, TrailingAndLeadingBlanksAreWrittenBackAsRead) {
    Place("tri_bbs/trailing_blank/TRIBBS.SYS", "TRIBBS.SYS");
    ReadTriBbs(door);
    door.session.writeBack.minutesLeft = 47;
    WriteTriBbs(door);
    EXPECT_EQ(dir.Read("TRIBBS.SYS"), test::DropFileFixture("tri_bbs/trailing_blank/TRIBBS.SYS"));
}

TEST_F(TriBbsTest, FlagsAreWrittenYOrN) {
    struct Case {
        bool value;
        const char* written;
    } cases[] = {{true, "Y"}, {false, "N"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        door.session = DoorSession{};
        Place("tri_bbs/TRIBBS.SYS", "TRIBBS.SYS");
        ReadTriBbs(door);
        door.session.writeBack.minutesLeft = 47;
        door.session.port.errorCorrected = c.value;
        door.session.screen.ansiActive = c.value;
        WriteTriBbs(door);
        std::vector<std::string> expected = Realistic();
        expected[5] = c.written;
        expected[15] = c.written;
        EXPECT_EQ(dir.Read("TRIBBS.SYS"), Lines(expected));
    }
}

TEST_F(TriBbsTest, LowerCaseFileIsRewrittenUnderItsOwnNameWithCrLf) {
    Place("tri_bbs/linux/tribbs.sys", "tribbs.sys");
    ReadTriBbs(door);
    door.session.writeBack.minutesLeft = 115;
    WriteTriBbs(door);
    // A single entry shows that the file was replaced under its lower-case name and that no second
    // TRIBBS.SYS appeared beside it.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"tribbs.sys"});
    // Differs from the fixture in more than its line ends: the port rate 0 comes back as the
    // connect rate 2400, and the flags and the SysOp's name have lost their blanks.
    EXPECT_EQ(dir.Read("tribbs.sys"),
              Lines({"7", "Mary Ellen", "hunter2", "20", "N", "Y", "115", "+351 21 555 0199",
                     "Lisbon, Portugal", "1970-05-01", "3", "1", "2400", "2400", "N", "N",
                     "Dark Star Systems", "Ann Lee"}));
}

TEST_F(TriBbsTest, MissingFileIsReportedAtLocation73) {
    // Only the path is set and no file is put there, so the read fails when it looks for it.
    UsePath("TRIBBS.SYS");
    ExpectMissingFileReport([&] { ReadTriBbs(door); }, 73);
}

TEST_F(TriBbsTest, FailedWriteKeepsTheOldFileAndReportsLocation9950) {
    Place("tri_bbs/TRIBBS.SYS", "TRIBBS.SYS");
    ReadTriBbs(door);
    // Unlike the 47 in the file, so a rewrite that got through would show in the comparison.
    door.session.writeBack.minutesLeft = 12;
    ExpectFailedWriteKeepsTheOldFile("TRIBBS.SYS", 9950);
}

}  // namespace
}  // namespace zorvane
