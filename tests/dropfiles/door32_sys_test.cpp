// DOOR32.SYS read through start-up on fakes: the file a Linux BBS wrote (the same caller as the
// DOOR.SYS it wrote beside it), the comm type and handle choosing where the caller is, the
// minutes held to 16 bits, the damaged files and their errors, and nothing written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/start_door.h"
#include "dropfiles/drop_file_dispatch.h"
#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_write.h"
#include "platform/os/exit_status.h"
#include "support/door_fixture.h"
#include "support/drop_file_samples.h"
#include "support/failure_number.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

using test::DropFileFixture;
using test::WithLine;

// A telnet caller on standard I/O: comm type, handle, baud, BBS, record, name, alias,
// security, minutes, emulation, node.
constexpr char kTelnetCaller[] =
    "2\r\n-1\r\n38400\r\nThe Board 1.0\r\n112\r\nAnn Lindqvist\r\nAnnie\r\n50\r\n45\r\n1\r\n7\r\n";

// Most tests run the whole start-up and not just the reader, so they also see whether the caller's
// line was opened and with which descriptor. They change single lines of kTelnetCaller, whose
// eleven lines are complete and valid.
class Door32SysTest : public test::DoorTest {
  protected:
    /// Writes `content` as node1/door32.sys and starts the door on a configuration naming it,
    /// as start-up does: upper-cased, found regardless of case.
    int Start(const std::string& content) {
        dir.Write("node1/door32.sys", content);
        dir.Write("zorvane.cfg", "node1/door32.sys\r\nThe Board\r\nSam\r\nSysop\r\n");
        // A relative name is enough, since the temporary directory is the working directory.
        door.commandLine = "zorvane.cfg";
        // The result is -1 when start-up returns with the door ready, and otherwise the status the
        // program ended with.
        return RunToEnd([&] { StartDoor(door); });
    }
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

// The name is compared at the end of the path. A directory called DOOR32.SYS therefore does not
// matter, an added .BAK spoils the match, and XDOOR32.SYS still matches because no separator is
// asked for.
TEST(Door32SysKind, IsTriedAfterTheOtherNineNames) {
    EXPECT_EQ(DropFileKindOf("C:\\BBS\\NODE1\\DOOR32.SYS"), dropkind::kDoor32Sys);
    EXPECT_EQ(DropFileKindOf("DOOR32.SYS"), dropkind::kDoor32Sys);
    EXPECT_EQ(DropFileKindOf("/BBS/DOOR32.SYS/DOOR.SYS"), dropkind::kDoorSys);
    // The last 12 characters are "O/DOOR32.SYS", which hold just one letter of DORINFO.
    EXPECT_EQ(DropFileKindOf("/BBS/DORINFO/DOOR32.SYS"), dropkind::kDoor32Sys)
        << "DORINFO is only looked for in the last 12 characters";
    EXPECT_EQ(DropFileKindOf("/BBS/DOOR32.SYS.BAK"), dropkind::kNone);
    EXPECT_EQ(DropFileKindOf("/BBS/XDOOR32.SYS"), dropkind::kDoor32Sys);
}

TEST_F(Door32SysTest, FileOfALinuxBbsIsTheCallerOfItsDoorSys) {
    dir.Write("node1/DOOR.SYS", DropFileFixture("door32_sys/enigma/DOOR.SYS"));
    door.session.bbs.dropFilePath = dir.PathOf("node1/DOOR.SYS");
    ReadDoorSys(door);
    // A copy, because the session is emptied and filled again from the other file below.
    const DoorSession doorSys = door.session;

    // Without this, a field that DOOR32.SYS failed to set would still hold the value from DOOR.SYS
    // and the comparisons would pass.
    door.session = DoorSession{};
    ASSERT_EQ(Start(DropFileFixture("door32_sys/enigma/door32.sys")), -1);
    const DoorSession& s = door.session;
    EXPECT_EQ(s.bbs.dropFileKind, dropkind::kDoor32Sys);
    EXPECT_EQ(s.account.userName, doorSys.account.userName);
    // The fixed text makes sure that the two names are not merely equal because both are empty.
    EXPECT_EQ(s.account.userName, "Test User");
    EXPECT_EQ(s.account.firstName, "Test");
    EXPECT_EQ(s.account.aliasName, doorSys.account.aliasName);
    EXPECT_EQ(s.account.securityLevel, doorSys.account.securityLevel);
    EXPECT_EQ(s.bbs.nodeNumber, doorSys.bbs.nodeNumber);
    EXPECT_EQ(s.screen.graphicsAllowed, doorSys.screen.graphicsAllowed);
    EXPECT_TRUE(s.screen.graphicsAllowed);
    EXPECT_EQ(s.port.localMode, doorSys.port.localMode);
    // That BBS caps the minutes of DOOR32.SYS at 546 and writes DOOR.SYS's own 256: each file
    // gives the door what it says.
    EXPECT_EQ(s.account.minutesAtEntry, 546);
    EXPECT_EQ(doorSys.account.minutesAtEntry, 256);
    EXPECT_EQ(s.bbs.systemName, "DoorTest");
    EXPECT_EQ(s.account.userRecord, 1);
    EXPECT_EQ(s.port.connectSpeed, "115200");
    EXPECT_TRUE(s.port.useFossil) << "the stream without /FD";
    EXPECT_EQ(line->Opens(), 1);
    EXPECT_TRUE(line->LastRequest().fossil);
    EXPECT_EQ(line->LastRequest().inheritedDescriptor, 0) << "standard input and output";
}

struct CommCase {
    std::string type;
    std::string handle;
    bool localMode;
    int opens;                ///< lines opened by start-up
    int inheritedDescriptor;  ///< in the request of the open: 0 for standard I/O
    std::string connectSpeed;
};

class Door32SysCommTable : public Door32SysTest, public testing::WithParamInterface<CommCase> {};

TEST_P(Door32SysCommTable, CommTypeAndHandleSayWhereTheCallerIs) {
    const CommCase& c = GetParam();
    ASSERT_EQ(Start(WithLine(WithLine(kTelnetCaller, 1, c.type), 2, c.handle)), -1);
    EXPECT_EQ(door.session.port.localMode, c.localMode);
    EXPECT_EQ(door.session.port.connectSpeed, c.connectSpeed);
    // A remote caller gets port 1 whatever the handle is. The handle travels separately, as the
    // inherited descriptor.
    EXPECT_EQ(door.session.port.comPort, c.localMode ? 0 : 1);
    EXPECT_EQ(line->Opens(), c.opens);
    // A local session opens no line, so there is no request to look at.
    if (c.opens > 0) {
        EXPECT_TRUE(line->LastRequest().fossil);
        EXPECT_EQ(line->LastRequest().inheritedDescriptor, c.inheritedDescriptor);
    }
}

// Comm type 0 is local and its handle is ignored, even a 9. For types 1 and 2 the handles -1, 0
// and 2 stand for standard I/O and become descriptor 0, while 3 and up are used as they are.
// Blanks around a number and a leading plus sign are accepted.
INSTANTIATE_TEST_SUITE_P(Lines, Door32SysCommTable,
                         testing::Values(CommCase{"0", "0", true, 0, -1, "LOCAL"},
                                         CommCase{"0", "9", true, 0, -1, "LOCAL"},
                                         CommCase{"2", "-1", false, 1, 0, "38400"},
                                         CommCase{"1", "0", false, 1, 0, "38400"},
                                         CommCase{"2", "2", false, 1, 0, "38400"},
                                         CommCase{"2", "3", false, 1, 3, "38400"},
                                         CommCase{" 1 ", "7 ", false, 1, 7, "38400"},
                                         CommCase{"+2", "1023", false, 1, 1023, "38400"}));

TEST_F(Door32SysTest, InheritedDescriptorStaysForTheIdleRefreshesReopen) {
    ASSERT_EQ(Start(WithLine(kTelnetCaller, 2, "6")), -1);
    int16_t answer = 0;
    // The call names no descriptor, yet the request must carry the 6 from the drop file: the port
    // has to remember it across a reopen, or the caller would be lost.
    port.PortOpen(1, answer, 0, 0, 0, 3, 1);
    EXPECT_EQ(line->Opens(), 2);
    EXPECT_EQ(line->LastRequest().inheritedDescriptor, 6);
}

// Minutes beyond the range are pulled to its nearest end, 32767 or -32768, and even a number of
// twenty digits is no error. The security level is stricter: too large a value there ends the
// program with error 6.
TEST_F(Door32SysTest, MinutesAreHeldToSixteenBits) {
    for (const auto& [minutes, held] :
         std::vector<std::pair<std::string, i16>>{{"546", 546},
                                                  {"40000", 32767},
                                                  {"99999999999999999999", 32767},
                                                  {"-40000", -32768},
                                                  {"+12", 12},
                                                  {"0", 0}}) {
        // Each round is a fresh start-up, so the session is emptied to keep the last round's
        // values out.
        door.session = DoorSession{};
        ASSERT_EQ(Start(WithLine(kTelnetCaller, 9, minutes)), -1) << minutes;
        EXPECT_EQ(door.session.account.minutesAtEntry, held) << minutes;
    }
}

TEST_F(Door32SysTest, EmulationOfAnsiAndUpAllowsColour) {
    // Any emulation from 1 up turns colour on. An empty line counts as 0.
    for (const auto& [emulation, allowed] : std::vector<std::pair<std::string, bool>>{
             {"0", false}, {"1", true}, {"2", true}, {"4", true}, {"", false}}) {
        door.session = DoorSession{};
        ASSERT_EQ(Start(WithLine(kTelnetCaller, 10, emulation)), -1) << emulation;
        EXPECT_EQ(door.session.screen.graphicsAllowed, allowed) << emulation;
    }
}

TEST_F(Door32SysTest, FileWithoutTheLastLinesTakesNodeOne) {
    // Nine lines, ending with the minutes, are the least the reader accepts. The emulation and the
    // node are missing, which means no colour and node 1.
    ASSERT_EQ(Start("0\r\n0\r\n0\r\nBBS\r\n1\r\nBob\r\nbob\r\n10\r\n30\r\n"), -1);
    EXPECT_EQ(door.session.bbs.nodeNumber, 1);
    EXPECT_FALSE(door.session.screen.graphicsAllowed);
    EXPECT_EQ(door.session.account.minutesAtEntry, 30);
    EXPECT_EQ(door.session.account.logonTime, "12:00") << "no logon time in the file: the start";
}

struct Door32DamagedCase {
    std::string name;
    std::string content;
    int number;
    std::string detail;  ///< a part of what standard error says
};

// The cut falls after a complete line with its CR LF, so the file ends cleanly and it is the next
// line that is missing.
std::string FirstLines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += test::LineOf(kTelnetCaller, n) + "\r\n";
    return text;
}

class Door32SysDamagedTable : public Door32SysTest,
                              public testing::WithParamInterface<Door32DamagedCase> {};

TEST_P(Door32SysDamagedTable, EndsAtThirtyTwoBeforeTheCallerIsReachedAndWritesNothing) {
    const Door32DamagedCase& c = GetParam();
    EXPECT_EQ(Start(c.content), exitstatus::kDropFile);
    const std::string said = SysopNotes();
    // The blank after the number matters: without it, a search for error 6 would also be satisfied
    // by error 62.
    EXPECT_NE(said.find("error " + std::to_string(c.number) + " "), std::string::npos) << said;
    EXPECT_NE(said.find("at location 32: DOOR32.SYS "), std::string::npos) << said;
    EXPECT_NE(said.find(c.detail), std::string::npos) << said;
    // The error file carries only the number and the location. The explanation with the line and
    // its meaning goes to the sysop's notes checked above.
    EXPECT_EQ(dir.Read("VARNEL.ERR"), "Varnel: ERROR #  " + std::to_string(c.number) +
                                          "  in Line 32  ON 12-22-2026 AT 12:00:02\r\n");
    EXPECT_EQ(line->Opens(), 0) << "the caller's line is never opened";
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(dir.Read("node1/door32.sys"), c.content);
}

// The numbers are BASIC's: 62 for a needed line that is missing or blank, 13 for text that is not
// a number, 5 for a number with no meaning here, and 6 for one too large for its field. "5x" is
// refused as a whole and not read as 5.
INSTANTIATE_TEST_SUITE_P(
    Files, Door32SysDamagedTable,
    testing::Values(
        Door32DamagedCase{"Empty", "", 62,
                          "DOOR32.SYS ends after line 0, before line 1 (comm type)"},
        Door32DamagedCase{"CommTypeOnly", FirstLines(1), 62, "before line 2 (comm handle)"},
        Door32DamagedCase{"NoName", FirstLines(5), 62, "before line 6 (the caller's name)"},
        Door32DamagedCase{"NoMinutes", FirstLines(8), 62, "before line 9 (minutes left)"},
        Door32DamagedCase{"EmptyCommType", WithLine(kTelnetCaller, 1, ""), 62,
                          "line 1 (comm type) is empty"},
        Door32DamagedCase{"EmptyHandle", WithLine(kTelnetCaller, 2, "  "), 62,
                          "line 2 (comm handle) is empty"},
        Door32DamagedCase{"EmptyName", WithLine(kTelnetCaller, 6, ""), 62,
                          "line 6 (the caller's name) is empty"},
        Door32DamagedCase{"EmptyMinutes", WithLine(kTelnetCaller, 9, ""), 62,
                          "line 9 (minutes left) is empty"},
        Door32DamagedCase{"WordForCommType", WithLine(kTelnetCaller, 1, "telnet"), 13,
                          "line 1 (comm type) \"telnet\" is not a number"},
        Door32DamagedCase{"CommTypeThree", WithLine(kTelnetCaller, 1, "3"), 5,
                          "comm type 3 is not 0 (local), 1 (serial) or 2 (telnet)"},
        Door32DamagedCase{"NegativeCommType", WithLine(kTelnetCaller, 1, "-1"), 5, "comm type -1"},
        Door32DamagedCase{"HalfNumberHandle", WithLine(kTelnetCaller, 2, "5x"), 13,
                          "line 2 (comm handle) \"5x\" is not a number"},
        Door32DamagedCase{"HandleTooBig", WithLine(kTelnetCaller, 2, "99999999999"), 5,
                          "comm handle 99999999999 names no descriptor"},
        Door32DamagedCase{"WordForMinutes", WithLine(kTelnetCaller, 9, "lots"), 13,
                          "line 9 (minutes left) \"lots\" is not a number"},
        Door32DamagedCase{"SecurityTooBig", WithLine(kTelnetCaller, 8, "3000000000"), 6,
                          "line 8 (security level) \"3000000000\" does not fit its field"}),
    [](const testing::TestParamInfo<Door32DamagedCase>& info) { return info.param.name; });

TEST_F(Door32SysTest, NothingIsWrittenBack) {
    ASSERT_EQ(Start(kTelnetCaller), -1);
    // Both values differ from the file's 45 minutes and level 50, so a write would show in the
    // comparison below.
    door.session.writeBack.minutesLeft = 12;
    door.session.account.securityLevel = 60;
    // Having nothing to write for this kind of file counts as success.
    EXPECT_TRUE(WriteDropFile(door));
    EXPECT_EQ(dir.Read("node1/door32.sys"), kTelnetCaller);
    // Neither a log nor an error file appears beside the configuration.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"node1", "zorvane.cfg"}));
}

TEST_F(Door32SysTest, MissingFileIsFileNotFoundAtThirtyTwo) {
    // Start would create the drop file too, so the configuration is written by hand and names a
    // file that does not exist.
    dir.Write("zorvane.cfg", "node1/door32.sys\r\nThe Board\r\nSam\r\nSysop\r\n");
    door.commandLine = "zorvane.cfg";
    EXPECT_EQ(RunToEnd([&] { StartDoor(door); }), exitstatus::kDropFile);
    // Number 53 is BASIC's "File not found", reported at the same location 32 as the damaged
    // files.
    EXPECT_NE(dir.Read("VARNEL.ERR").find("ERROR #  53  in Line 32 "), std::string::npos);
    EXPECT_EQ(line->Opens(), 0);
}

}  // namespace
}  // namespace zorvane
