// DORINFOx.DEF: the fields of the thirteen lines, the port that makes a session local, the node
// taken from the file's name, and the file written back with its sign-blank numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/dor_info_kept.h"
#include "dropfiles/drop_file_formats.h"
#include "dropfiles/written_back.h"
#include "platform/os/failure.h"

namespace zorvane {
namespace {

// The base class supplies the temporary directory, the session and the clock, along with `Place`,
// which puts a fixture under a chosen name, and `UsePath`, which sets the path without creating a
// file.
class DorInfoTest : public test::DropFileTest {
  protected:
    // The realistic file with line 4 (the port) and line 10 (graphics) replaced.
    void PlaceWith(const std::string& name, const std::string& port, const std::string& graphics) {
        dir.Write(name, "BBS\r\nS\r\nO\r\n" + port + "\r\n2400 BAUD,N,8,1\r\n0\r\nA\r\nB\r\nC\r\n" +
                            graphics + "\r\n 10\r\n 20\r\n");
        UsePath(name);
    }
};

TEST_F(DorInfoTest, RealisticFileGivesEveryField) {
    // The format has no line for the logon time, so the reader takes it from the clock, which must
    // be set first. 14:07:30 gives "14:07" and minute 847.
    clock.SetWallClock(WallTime{2026, 12, 22, 14, 7, 30});
    Place("dor_info/DORINFO2.DEF", "NODE2/DORINFO2.DEF");
    ReadDorInfo(door);
    const DoorSession& s = door.session;
    EXPECT_EQ(s.bbs.dropFileKind, dropkind::kDorInfo);
    EXPECT_EQ(s.bbs.systemName, "THE CRYSTAL PALACE BBS");
    EXPECT_EQ(s.kept.Of<DorInfoKept>().sysopFirst, "RICHARD");
    EXPECT_EQ(s.kept.Of<DorInfoKept>().sysopLast, "HOLLOWAY");
    EXPECT_EQ(s.port.comPortName, "COM2");
    EXPECT_EQ(s.port.comPort, 2);
    EXPECT_FALSE(s.port.localMode);
    EXPECT_EQ(s.kept.Of<DorInfoKept>().baudLine, "19200 BAUD,N,8,1");
    // Just the number in front of " BAUD" becomes the speed, and the same text serves as port
    // speed. The full line is kept separately for writing back.
    EXPECT_EQ(s.port.connectSpeed, "19200");
    EXPECT_EQ(s.port.portSpeed, "19200");
    EXPECT_EQ(s.account.recordLockingText, "0") << "lines are trimmed";
    EXPECT_EQ(s.account.firstName, "JOHN");
    EXPECT_EQ(s.account.lastName, "SMITH");
    // The file has the name on two lines; the session also holds them joined by one blank.
    EXPECT_EQ(s.account.userName, "JOHN SMITH");
    EXPECT_EQ(s.account.city, "PORTLAND, OR");
    EXPECT_EQ(s.account.graphicsText, "1");
    EXPECT_TRUE(s.screen.graphicsAllowed);
    EXPECT_EQ(s.account.securityLevel, 50);
    EXPECT_EQ(s.account.minutesAtEntry, 47);
    EXPECT_EQ(s.kept.Of<DorInfoKept>().line13, "-1");
    // This and the values below come from no line of the file: the node is the digit in the file's
    // name, and the call count and last call date are fixed values.
    EXPECT_EQ(s.bbs.nodeNumber, 2);
    EXPECT_TRUE(s.screen.displayOn);
    EXPECT_EQ(s.account.logonTime, "14:07");
    EXPECT_EQ(s.account.logonMinute, 14 * 60 + 7);
    EXPECT_EQ(s.account.timesOn, 1);
    EXPECT_EQ(s.account.lastCallDate, "01-01-80");
}

TEST_F(DorInfoTest, FixturesAsBbsesWriteThem) {
    struct Case {
        const char* fixture;
        const char* name;
        i16 comPort;
        bool localMode;
        const char* connectSpeed;
        i16 node;
        const char* userName;
        i32 level;
        i16 minutes;
        bool graphics;
        const char* line13;
    } cases[] = {
        {"dor_info/local/DORINFO1.DEF", "local/DORINFO1.DEF", 0, true, "LOCAL", 1,
         "RICHARD HOLLOWAY", 255, 999, false, ""},
        {"dor_info/linux/dorinfo1.def", "linux/dorinfo1.def", 1, false, "38400", 1, "Mary Ellen",
         20, 120, true, "1"},
        // Twelve lines, the rate alone on line 5 and no line 13.
        {"dor_info/short/DORINFO3.DEF", "short/DORINFO3.DEF", 3, false, "9600", 3, "JOHN SMITH", 50,
         30, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // A fresh session for each case, so a value left from the case before cannot hide a field
        // the reader failed to fill.
        door.session = DoorSession{};
        Place(c.fixture, c.name);
        ReadDorInfo(door);
        const DoorSession& s = door.session;
        EXPECT_EQ(s.port.comPort, c.comPort);
        EXPECT_EQ(s.port.localMode, c.localMode);
        EXPECT_EQ(s.port.connectSpeed, c.connectSpeed);
        // Port speed follows connect speed in each case, even for the local session, where both
        // are "LOCAL".
        EXPECT_EQ(s.port.portSpeed, c.connectSpeed);
        EXPECT_EQ(s.bbs.nodeNumber, c.node);
        EXPECT_EQ(s.account.userName, c.userName);
        EXPECT_EQ(s.account.securityLevel, c.level);
        EXPECT_EQ(s.account.minutesAtEntry, c.minutes);
        EXPECT_EQ(s.screen.graphicsAllowed, c.graphics);
        EXPECT_EQ(s.kept.Of<DorInfoKept>().line13, c.line13);
    }
}

// A bad number is no error here: "COM99999", too big for the 16-bit port, gives port 0 and a local
// session just as "COMX" does. Lower case and a trailing colon are accepted, so "com3" is port 3
// and "COM2:" port 2.
TEST_F(DorInfoTest, PortOutsideOneToFifteenIsALocalSession) {
    struct Case {
        const char* port;
        i16 comPort;
        bool local;
    } cases[] = {
        {"COM0", 0, true},  {"COM1", 1, false},    {"COM2:", 2, false}, {"COM15", 15, false},
        {"COM16", 0, true}, {"COM-1", 0, true},    {"COM", 0, true},    {"COMX", 0, true},
        {"com3", 3, false}, {"COM99999", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        door.session = DoorSession{};
        PlaceWith("DORINFO1.DEF", c.port, "1");
        ReadDorInfo(door);
        EXPECT_EQ(door.session.port.comPort, c.comPort);
        EXPECT_EQ(door.session.port.localMode, c.local);
        EXPECT_EQ(door.session.port.connectSpeed, c.local ? "LOCAL" : "2400");
        EXPECT_EQ(door.session.port.comPortName, c.port) << "kept as read";
    }
}

// The digits 1 to 9 give the node. A zero, a letter or no character at all in that place falls
// back to node 1.
TEST_F(DorInfoTest, NodeIsTheDigitInTheName) {
    struct Case {
        const char* name;
        i16 node;
    } cases[] = {
        {"DORINFO1.DEF", 1}, {"NODE2/DORINFO2.DEF", 2}, {"DORINFO9.DEF", 9},
        {"DORINFO0.DEF", 1}, {"DORINFO.DEF", 1},        {"X/DORINFOA.DEF", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        door.session = DoorSession{};
        PlaceWith(c.name, "COM1", "1");
        ReadDorInfo(door);
        EXPECT_EQ(door.session.bbs.nodeNumber, c.node);
    }
}

TEST_F(DorInfoTest, GraphicsZeroTurnsColourOff) {
    for (const auto& [graphics, allowed] : std::vector<std::pair<std::string, bool>>{
             {"0", false}, {"1", true}, {"2", true}, {"", true}}) {
        SCOPED_TRACE(graphics);
        door.session = DoorSession{};
        PlaceWith("DORINFO1.DEF", "COM1", graphics);
        ReadDorInfo(door);
        EXPECT_EQ(door.session.screen.graphicsAllowed, allowed);
        EXPECT_EQ(door.session.account.graphicsText, graphics);
    }
}

TEST_F(DorInfoTest, WrittenBackWithTheNewLevelAndMinutesAfterASignBlank) {
    Place("dor_info/DORINFO2.DEF", "NODE2/DORINFO2.DEF");
    ReadDorInfo(door);
    DoorSession& s = door.session;
    s.writeBack.minutesLeft = 33;
    s.account.securityLevel = 60;
    s.writeBack.printerOn = true;  // flags the format has no line for change nothing
    s.writeBack.pageBell = true;
    s.writeBack.callerAlarm = true;
    WriteDorInfo(door);
    EXPECT_EQ(dir.Read("NODE2/DORINFO2.DEF"),
              "THE CRYSTAL PALACE BBS\r\nRICHARD\r\nHOLLOWAY\r\nCOM2\r\n19200 BAUD,N,8,1\r\n0\r\n"
              "JOHN\r\nSMITH\r\nPORTLAND, OR\r\n1\r\n 60\r\n 33\r\n-1\r\n");
}

TEST_F(DorInfoTest, LocalSessionWritesCom0AndNoLine13WhenThereWasNone) {
    Place("dor_info/local/DORINFO1.DEF", "DORINFO1.DEF");
    ReadDorInfo(door);
    door.session.writeBack.minutesLeft = 0;
    door.session.account.securityLevel = -5;
    WriteDorInfo(door);
    EXPECT_EQ(dir.Read("DORINFO1.DEF"),
              "THE CRYSTAL PALACE BBS\r\nRICHARD\r\nHOLLOWAY\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\n"
              "RICHARD\r\nHOLLOWAY\r\nPORTLAND, OR\r\n0\r\n-5\r\n 0\r\n");
}

TEST_F(DorInfoTest, LowerCaseFileIsRewrittenUnderItsOwnNameWithCrLf) {
    Place("dor_info/linux/dorinfo1.def", "dorinfo1.def");
    ReadDorInfo(door);
    door.session.writeBack.minutesLeft = 118;
    WriteDorInfo(door);
    // A writer that used the upper-case name would leave a second file here on a file system that
    // tells the cases apart.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"dorinfo1.def"});
    EXPECT_EQ(
        dir.Read("dorinfo1.def"),
        "Dark Star Systems\r\nAnn\r\nLee\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nMary\r\nEllen\r\n"
        "Lisbon, Portugal\r\n2\r\n 20\r\n 118\r\n1\r\n");
}

TEST_F(DorInfoTest, PortTextShorterThanThreeCharactersIsIllegalFunctionCall) {
    Place("dor_info/bad_port/DORINFO1.DEF", "DORINFO1.DEF");
    try {
        ReadDorInfo(door);
        FAIL() << "read a port from \"CO\"";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.number, 5);
        // The same location as for a missing file; the failure number tells the two apart.
        EXPECT_EQ(failure.location, 40);
    }
}

TEST_F(DorInfoTest, MissingFileIsReportedAtLocation40) {
    UsePath("DORINFO1.DEF");
    ExpectMissingFileReport([&] { ReadDorInfo(door); }, 40);
    // A failed read must not leave an empty file behind under the name it looked for.
    EXPECT_FALSE(dir.Exists("DORINFO1.DEF"));
}

TEST_F(DorInfoTest, FailedWriteKeepsTheOldFileAndReportsLocation9920) {
    Place("dor_info/DORINFO2.DEF", "DORINFO2.DEF");
    ReadDorInfo(door);
    // Makes the new text differ from the old one, since otherwise an overwritten file could pass
    // for a kept one.
    door.session.writeBack.minutesLeft = 12;
    ExpectFailedWriteKeepsTheOldFile("DORINFO2.DEF", 9920);
}

}  // namespace
}  // namespace zorvane
