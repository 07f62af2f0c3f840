// The choice of drop-file reader by the drop file's name: the kinds and their order, the
// configuration error for a name that is none of them, USERINFO.DAT read over the DOOR.SYS
// beside it, and GTUSER.BBS taking its port and node from the configuration.
#include "dropfiles/drop_file_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pcboard_bbs.h"
#include "platform/os/exit_status.h"
#include "platform/os/failure.h"
#include "support/door_fixture.h"
#include "support/drop_file_samples.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

// Runs in two layers: the KindCase table asks DropFileKindOf alone about a path, with no files on
// disk, and the other tests call ReadDropFile and judge it by what it leaves in door.session. Such
// a test puts the drop file's path in session.bbs.dropFilePath, calls ReadDropFile, then checks
// the recorded kind and some fields. Where the call may end the program it goes through RunToEnd,
// which hands back the exit status. The GTUSER.BBS table builds on the same fixture and also needs
// door.config filled before the call.
struct KindCase {
    std::string path;
    i16 kind;
};

class DropFileKindTable : public testing::TestWithParam<KindCase> {};

// Only the end of the path counts, so a directory called DORINFO leaves C:\DORINFO\DOOR.SYS a
// DOOR.SYS, and DOOR.SYS.BAK is no kind at all.
TEST_P(DropFileKindTable, IsDecidedByTheEndOfThePath) {
    EXPECT_EQ(DropFileKindOf(GetParam().path), GetParam().kind) << GetParam().path;
}

// The near misses hold the edges of the match: a trailing blank, a missing first letter and an
// empty path give kNone. DORINFO.DEF is accepted with a digit or without one, and letter case
// makes no difference.
INSTANTIATE_TEST_SUITE_P(
    Paths, DropFileKindTable,
    testing::Values(KindCase{"C:\\PCB\\PCBOARD.SYS", dropkind::kPcboardSys},
                    KindCase{"C:\\PCB\\USERS.SYS", dropkind::kUsersSys},
                    KindCase{"C:\\BBS\\DOOR.SYS", dropkind::kDoorSys},
                    KindCase{"DOOR.SYS", dropkind::kDoorSys},
                    KindCase{"C:\\DORINFO\\DOOR.SYS", dropkind::kDoorSys},
                    KindCase{"C:\\RBBS\\CALLINFO.BBS", dropkind::kCallInfo},
                    KindCase{"C:\\BBS\\NODE2\\DORINFO2.DEF", dropkind::kDorInfo},
                    KindCase{"C:\\BBS\\DORINFO.DEF", dropkind::kDorInfo},
                    KindCase{"DORINFO1.DEF", dropkind::kDorInfo},
                    KindCase{"C:\\SF\\SFDOORS.DAT", dropkind::kSfDoors},
                    KindCase{"C:\\WC\\USERINFO.DAT", dropkind::kUserInfo},
                    KindCase{"C:\\GT\\GTUSER.BBS", dropkind::kGtUser},
                    KindCase{"C:\\TRI\\TRIBBS.SYS", dropkind::kTriBbs},
                    KindCase{"C:\\PCB\\PCBOARD.DAT", dropkind::kNone},
                    KindCase{"C:\\DORINFO\\NODE1\\CHAIN.TXT", dropkind::kNone},
                    KindCase{"C:\\BBS\\DOOR.SYS.BAK", dropkind::kNone},
                    KindCase{"c:\\bbs\\door.sys", dropkind::kDoorSys},  // any case
                    KindCase{"/bbs/Node2/DorInfo2.Def", dropkind::kDorInfo},
                    KindCase{"/pcb/pcboard.sys", dropkind::kPcboardSys},
                    KindCase{"/wc/UserInfo.dat", dropkind::kUserInfo},
                    KindCase{"door32.sys", dropkind::kDoor32Sys},
                    KindCase{"DOOR.SYS ", dropkind::kNone},  // start-up trims before
                    KindCase{"OOR.SYS", dropkind::kNone}, KindCase{"", dropkind::kNone}));

class DropFileDispatchTest : public test::DoorTest {
  protected:
    // Must stay ahead of inDir, whose initializer calls dir.path(): members are built in the order
    // declared and destroyed in reverse.
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

TEST_F(DropFileDispatchTest, NameOfNoFormatIsAConfigurationErrorAndNothingIsWritten) {
    door.session.bbs.dropFilePath = "C:\\PCB\\PCBOARD.DAT";
    EXPECT_EQ(RunToEnd([&] { ReadDropFile(door); }), exitstatus::kConfiguration);
    EXPECT_NE(SysopNotes().find("C:\\PCB\\PCBOARD.DAT"), std::string::npos) << SysopNotes();
    EXPECT_EQ(console.Model().TakeBells(), 1);
    EXPECT_EQ(ConsoleRow(1), std::string(80, ' ')) << "an empty line first";
    const std::vector<std::string> texts = {
        "Configuration error!  You must specify the path to one of the following:",
        "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
        "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS"};
    // The texts begin on row 2, under the blank row, and each is padded to the full 80 columns:
    // the first has 72 characters and gets 8 blanks. A text longer than 80 would wrap the unsigned
    // subtraction.
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(ConsoleRow(n + 2), texts[n] + std::string(80 - texts[n].size(), ' '));
    }
    // An exact match, so any further wait on this path would fail the test.
    EXPECT_EQ(clock.MonotonicMs(), WaitUnitsToMs(3));
    EXPECT_EQ(door.session.bbs.dropFileKind, dropkind::kNone);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"zorvane.log"})
        << "nothing written but the door's own log";
    EXPECT_EQ(line->Opens(), 0);
}

// Each name reaches its own reader: the kind it records and the caller it read.
TEST_F(DropFileDispatchTest, EachNameIsReadByItsOwnReader) {
    struct Case {
        const char* fixture;
        const char* fileName;    ///< as the BBS wrote it
        const char* configured;  ///< as start-up gives it, upper-cased
        i16 kind;
        const char* caller;
    } cases[] = {
        {"door_sys/DOOR.SYS", "node1/door.sys", "NODE1/DOOR.SYS", dropkind::kDoorSys,
         "Ann Lindqvist"},
        {"call_info/CALLINFO.BBS", "CALLINFO.BBS", "CALLINFO.BBS", dropkind::kCallInfo,
         "Ann Lindqvist"},
        {"dor_info/DORINFO2.DEF", "DORINFO2.DEF", "DORINFO2.DEF", dropkind::kDorInfo, "JOHN SMITH"},
        {"sf_doors/SFDOORS.DAT", "SFDOORS.DAT", "SFDOORS.DAT", dropkind::kSfDoors, "JOHN SMITH"},
        {"tri_bbs/TRIBBS.SYS", "TRIBBS.SYS", "TRIBBS.SYS", dropkind::kTriBbs, "JOHN SMITH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        // Without a fresh session the second row could pass on the "Ann Lindqvist" left by the
        // first, even if its reader had read nothing.
        door.session = DoorSession{};
        dir.Write(c.fileName, test::DropFileFixture(c.fixture));
        // The first row asks for NODE1/DOOR.SYS while node1/door.sys is on disk, so directory and
        // file must both be found whatever their case.
        door.session.bbs.dropFilePath = dir.PathOf(c.configured);
        ReadDropFile(door);
        EXPECT_EQ(door.session.bbs.dropFileKind, c.kind);
        EXPECT_EQ(door.session.account.userName, c.caller);
    }
}

TEST_F(DropFileDispatchTest, PcboardNamesAreReadByTheirOwnReaders) {
    // Lives to the end of the test and so covers both turns of the loop; a PCBDAT set on the
    // machine should not decide the result.
    const test::ScopedEnv noPcbDat{"PCBDAT", nullptr};
    test::PcboardBbs bbs;
    bbs.dir.Write("USERS.SYS", test::PcboardFixture("users_sys/v1500/USERS.SYS"));
    // Both names lead to the same caller, so the name read cannot tell the two readers apart; the
    // recorded kind does that.
    for (const auto& [name, kind] : {std::pair{"PCBOARD.SYS", dropkind::kPcboardSys},
                                     std::pair{"USERS.SYS", dropkind::kUsersSys}}) {
        SCOPED_TRACE(name);
        door.session = DoorSession{};
        door.session.bbs.dropFilePath = bbs.Path(name);
        ReadDropFile(door);
        EXPECT_EQ(door.session.bbs.dropFileKind, kind);
        EXPECT_EQ(door.session.account.userName, "ALICE WEAVER");
    }
}

TEST_F(DropFileDispatchTest, UserInfoReadsTheDoorSysBesideItFirstAndKeepsItsOwnPath) {
    // The two files disagree on minutes and speed, which shows which was read last: 45 and 28800
    // here against 40 and 9600 in USERINFO.DAT.
    dir.Write("wc/DOOR.SYS", test::RemoteCallerDoorSys());
    dir.Write("wc/USERINFO.DAT", test::DropFileFixture("user_info/USERINFO.DAT"));
    const std::string path = dir.PathOf("wc/USERINFO.DAT");
    door.session.bbs.dropFilePath = path;
    ReadDropFile(door);
    const DoorSession& s = door.session;
    // Reading DOOR.SYS on the way must not leave its path or kind in the session, as the
    // write-back at the end of a session goes to USERINFO.DAT.
    EXPECT_EQ(s.bbs.dropFilePath, path);
    EXPECT_EQ(s.bbs.dropFileKind, dropkind::kUserInfo);
    EXPECT_EQ(s.account.city, "Malmo, Sweden") << "from DOOR.SYS";
    EXPECT_EQ(s.port.comPortName, "COM2:") << "from DOOR.SYS";
    EXPECT_EQ(s.account.minutesAtEntry, 40) << "USERINFO.DAT's, read after DOOR.SYS's 45";
    EXPECT_EQ(s.port.connectSpeed, "9600") << "USERINFO.DAT's, read after DOOR.SYS's 28800";
}

TEST_F(DropFileDispatchTest, UserInfoWithoutADoorSysBesideItFailsAtDoorSysLocation) {
    dir.Write("wc/USERINFO.DAT", test::DropFileFixture("user_info/USERINFO.DAT"));
    door.session.bbs.dropFilePath = dir.PathOf("wc/USERINFO.DAT");
    EXPECT_EQ(RunToEnd([&] { ReadDropFile(door); }), exitstatus::kDropFile);
    // The configured file is present, yet the report is error 53 at location 30, which is
    // DOOR.SYS's, and not at USERINFO.DAT's own 75.
    EXPECT_NE(dir.Read("VARNEL.ERR").find("ERROR #  53  in Line 30  ON "), std::string::npos);
}

struct GtUserCase {
    std::string name;
    std::vector<std::string> configuration;
    i16 comPort;
    std::string comPortName;
    i16 nodeNumber;
};

// The fixture is already a googletest test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class GtUserPortTable : public DropFileDispatchTest,
                        public testing::WithParamInterface<GtUserCase> {};

TEST_P(GtUserPortTable, PortAndNodeComeFromConfigurationLinesFiveAndSix) {
    const GtUserCase& c = GetParam();
    // The 4 is the zero-based position of line five, as if the four lines before it had been taken
    // already.
    door.config = ConfigStream{c.configuration, 4};
    door.session.bbs.dropFilePath = dir.PathOf("GTUSER.BBS");
    // The reader may end the program on this bare directory; the port and node come first.
    testing::internal::CaptureStderr();
    RunToEnd([&] { ReadDropFile(door); });
    // Ends the capture, which must happen before another can start; the text itself is dropped.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(door.session.port.comPort, c.comPort);
    EXPECT_EQ(door.session.port.comPortName, c.comPortName);
    EXPECT_EQ(door.session.bbs.nodeNumber, c.nodeNumber);
    // At most two lines are taken, and none beyond the end: eight lines leave next at 6, five
    // leave it at 5 and four leave it at 4.
    EXPECT_EQ(door.config->next, std::min<size_t>(c.configuration.size(), 6))
        << "the game lines follow from line 7";
}

const std::vector<std::string> kDoorLines = {"GTUSER.BBS", "The Board", "Sam", "Sysop"};

// Takes a copy of the four leading lines, so kDoorLines itself can still serve as the case with
// neither port nor node.
std::vector<std::string> DoorLinesAnd(std::vector<std::string> more) {
    std::vector<std::string> lines = kDoorLines;
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// The port is the number the line starts with: "COM2" starts with none and gives port 1, while the
// port name keeps the text as written. A node of 0 or a missing node line gives 1, and a missing
// port line gives port 1 with an empty name.
INSTANTIATE_TEST_SUITE_P(
    Configurations, GtUserPortTable,
    testing::Values(GtUserCase{"ComTwoHasNoNumber", DoorLinesAnd({"COM2", "3"}), 1, "COM2", 3},
                    GtUserCase{"PlainNumber", DoorLinesAnd({"2", "5"}), 2, "2", 5},
                    GtUserCase{"GameLinesFollow", DoorLinesAnd({"2", "5", "3", "10"}), 2, "2", 5},
                    GtUserCase{"NodeZeroIsRaised", DoorLinesAnd({"4", "0"}), 4, "4", 1},
                    GtUserCase{"PortLineOnly", DoorLinesAnd({"3"}), 3, "3", 1},
                    GtUserCase{"FourLines", kDoorLines, 1, "", 1}),
    [](const testing::TestParamInfo<GtUserCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zorvane
