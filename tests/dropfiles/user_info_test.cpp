// USERINFO.DAT read over the DOOR.SYS beside it and written back alone after a session that
// changed the caller's minutes, flags and level; its short, LF-only and lower-case forms; the
// missing file; a write that cannot finish.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_write.h"
#include "dropfiles/user_info_kept.h"
#include "platform/os/exit_status.h"
#include "platform/os/failure.h"
#include "support/door_fixture.h"
#include "support/drop_file_samples.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

using test::DropFileFixture;
using test::FormCase;
using test::LineOf;
using test::WithLine;

// Reads USERINFO.DAT over a session that DOOR.SYS has just filled, changes the session and writes
// it back. Read performs both reads in that order, because the second one replaces the fields it
// has lines for and leaves the others, such as the city, as DOOR.SYS gave them. The write tests
// then compare whole files, and some also list the folder to show that nothing else was made or
// changed. That folder is the working directory as well, so the error log of a failing test lands
// where the test can read it.
class UserInfoTest : public test::DoorTest {
  protected:
    /// The DOOR.SYS of the realistic caller, then `content` as `name`, read as the dispatch
    /// reads them.
    void Read(const std::string& content, const std::string& name = "USERINFO.DAT") {
        dir.Write("DOOR.SYS", test::RemoteCallerDoorSys());
        door.session.bbs.dropFilePath = dir.PathOf("DOOR.SYS");
        ReadDoorSys(door);
        dir.Write(name, content);
        // Names the file in capitals even when it was stored as userinfo.dat, so the lower-case
        // form also checks that the reader finds a file whose name differs in case.
        door.session.bbs.dropFilePath = dir.PathOf("USERINFO.DAT");
        ReadUserInfo(door);
    }
    // Must stay declared before inDir, which is built from its path: members are constructed in
    // the order of declaration and destroyed in reverse.
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

class UserInfoFormTable : public UserInfoTest, public testing::WithParamInterface<FormCase> {};

// Both forms must give the same values, so a reader that left a CR on the text, or that needed one
// to end a line, would fail in one of them.
TEST_P(UserInfoFormTable, LinesTakeOverTheirFieldsAndTheRestStaysFromDoorSys) {
    Read(DropFileFixture(GetParam().fixture), GetParam().fileName);
    const DoorSession& s = door.session;
    EXPECT_EQ(s.bbs.dropFileKind, dropkind::kUserInfo);
    EXPECT_EQ(s.account.userName, "Ann Lindqvist");
    EXPECT_EQ(s.port.connectSpeed, "9600");
    EXPECT_EQ(s.kept.Of<UserInfoKept>().line3, "38400");
    EXPECT_EQ(s.account.ansiInNgMode, "Y");
    EXPECT_TRUE(s.port.errorCorrected);
    EXPECT_EQ(s.kept.Of<UserInfoKept>().line6, "11:48 12/22/26");
    EXPECT_EQ(s.account.logonTime, "11:48");
    EXPECT_EQ(s.account.logonMinute, 708);
    EXPECT_EQ(s.kept.Of<UserInfoKept>().line7, "12/22/26");
    EXPECT_EQ(s.account.minutesAtEntry, 40) << "USERINFO.DAT's minutes, not DOOR.SYS's 45";
    EXPECT_EQ(s.kept.Of<UserInfoKept>().line9, "N");
    EXPECT_EQ(s.account.lastConference, 1);
    EXPECT_EQ(s.kept.Of<UserInfoKept>().line11, 3);
    EXPECT_EQ(s.kept.Of<UserInfoKept>().line12, "Y");
    EXPECT_EQ(s.kept.Of<UserInfoKept>().line13, 24);
    EXPECT_EQ(s.kept.Of<UserInfoKept>().line14, "0");
    EXPECT_EQ(s.account.aliasName, "Annie");
    EXPECT_EQ(s.kept.Of<UserInfoKept>().line16, "N");
    EXPECT_EQ(s.kept.Of<UserInfoKept>().line17, 1024);
    EXPECT_EQ(s.kept.Of<UserInfoKept>().line18, 2048);
    EXPECT_EQ(s.account.lastFileScanDate, "12/20/26");
    // From the DOOR.SYS beside it.
    EXPECT_EQ(s.account.city, "Malmo, Sweden");
    EXPECT_EQ(s.port.comPort, 2);
    EXPECT_EQ(s.account.securityLevel, 50);
}

TEST_P(UserInfoFormTable, OnlyUserInfoIsWrittenBackWithTheNewMinutes) {
    Read(DropFileFixture(GetParam().fixture), GetParam().fileName);
    DoorSession& s = door.session;
    s.writeBack.minutesLeft = 33;
    s.writeBack.printerOn = true;
    s.account.securityLevel = 70;
    s.port.errorCorrected = false;
    s.account.lastFileScanDate = "  12/21/26 ";
    WriteUserInfo(door);
    EXPECT_EQ(dir.Read(GetParam().fileName),
              "Ann Lindqvist\r\n9600\r\n38400\r\nY\r\nN\r\n11:48 12/22/26\r\n12/22/26\r\n33\r\n"
              "N\r\n1\r\n3\r\nY\r\n24\r\n0\r\nAnnie\r\nN\r\n1024\r\n2048\r\n12/21/26\r\n");
    EXPECT_EQ(dir.Read("DOOR.SYS"), test::RemoteCallerDoorSys()) << "DOOR.SYS is left alone";
    // Exactly these two names: the file is rewritten under the name it was stored with, and no
    // temporary file remains.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"DOOR.SYS", GetParam().fileName}));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, UserInfoFormTable,
    testing::Values(FormCase{"CrLf", "user_info/USERINFO.DAT", "USERINFO.DAT"},
                    FormCase{"LfOnlyLowerCaseName", "user_info/lf-only/userinfo.dat",
                             "userinfo.dat"}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

TEST_F(UserInfoTest, LogOffMarkIsWrittenInLineSixteen) {
    Read(DropFileFixture("user_info/USERINFO.DAT"));
    // The kept line is set directly, so this test covers only the writing; how the mark gets its
    // value is tested next.
    door.session.kept.Of<UserInfoKept>().line16 =
        "Y";  // as the exit sets it for a caller who logs off
    WriteUserInfo(door);
    EXPECT_EQ(LineOf(dir.Read("USERINFO.DAT"), 16), "Y");
}

TEST(UserInfoLogOffMark, SetOnlyForAUserInfoSessionWhoseCallerLogsOff) {
    struct Case {
        i16 kind;
        bool logsOff;
        const char* line16;
    };
    for (const Case& c :
         {Case{dropkind::kUserInfo, true, "Y"}, Case{dropkind::kUserInfo, false, "N"},
          Case{dropkind::kDoorSys, true, "N"}}) {
        DoorSession s;
        s.bbs.dropFileKind = c.kind;
        s.writeBack.logoffOnExit = c.logsOff;
        s.kept.Of<UserInfoKept>().line16 = "N";
        MarkUserInfoLogOff(s);
        EXPECT_EQ(s.kept.Of<UserInfoKept>().line16, c.line16)
            << "kind " << c.kind << (c.logsOff ? ", logs off" : "");
    }
}

TEST_F(UserInfoTest, ShortFileGivesEmptyTextAndZerosAndStillWritesNineteenLines) {
    Read(DropFileFixture("user_info/short-USERINFO.DAT"));
    const DoorSession& s = door.session;
    EXPECT_EQ(s.account.minutesAtEntry, 40);
    EXPECT_EQ(s.account.aliasName, "") << "line 15 missing: empty, over DOOR.SYS's alias";
    EXPECT_EQ(s.kept.Of<UserInfoKept>().line17, 0);
    EXPECT_EQ(s.account.lastFileScanDate, "");
    door.session.writeBack.minutesLeft = 39;
    WriteUserInfo(door);
    EXPECT_EQ(dir.Read("USERINFO.DAT"),
              "Ann Lindqvist\r\n9600\r\n38400\r\nY\r\nY\r\n11:48 12/22/26\r\n12/22/26\r\n39\r\n"
              "\r\n0\r\n0\r\n\r\n0\r\n\r\n\r\n\r\n0\r\n0\r\n\r\n");
}

TEST_F(UserInfoTest, LineSixWithoutALogonTimeKeepsTheOneFromDoorSys) {
    Read(WithLine(DropFileFixture("user_info/USERINFO.DAT"), 6, ""));
    EXPECT_EQ(door.session.kept.Of<UserInfoKept>().line6, "");
    EXPECT_EQ(door.session.account.logonTime, "11:48");
    EXPECT_EQ(door.session.account.logonMinute, 708);
}

TEST_F(UserInfoTest, LogonTimeIsTheFirstFiveCharactersOfLineSixTrimmed) {
    // The first five characters are "9:05 " with a blank at the end. Trimmed they give "9:05", and
    // 9 * 60 + 5 = 545 minutes; the words after them must not matter.
    Read(WithLine(DropFileFixture("user_info/USERINFO.DAT"), 6, "9:05  on line 2"));
    EXPECT_EQ(door.session.account.logonTime, "9:05");
    EXPECT_EQ(door.session.account.logonMinute, 9 * 60 + 5);
}

TEST_F(UserInfoTest, MissingFileIsReportedAsFileNotFoundAtSeventyFive) {
    dir.Write("DOOR.SYS", test::RemoteCallerDoorSys());
    door.session.bbs.dropFilePath = dir.PathOf("DOOR.SYS");
    ReadDoorSys(door);
    door.session.bbs.dropFilePath = dir.PathOf("USERINFO.DAT");
    std::string shown;
    // The row is copied by a scheduled call while the report is running, since RunToEnd returns
    // only after the program has ended.
    clock.ScheduleAt(1000, [&] { shown = ConsoleRow(19); });
    EXPECT_EQ(RunToEnd([&] { ReadUserInfo(door); }), exitstatus::kDropFile);
    // The message has 27 characters and starts at column 19, counted from 0.
    EXPECT_EQ(shown.substr(19, 27), "Error reading System File!!");
    EXPECT_EQ(dir.Read("VARNEL.ERR"),
              "Varnel: ERROR #  53  in Line 75  ON 12-22-2026 AT 12:00:06\r\n");
}

TEST_F(UserInfoTest, WriteThatCannotFinishLeavesTheOldFileAndReportsNineNineTwoThree) {
    const std::string original = DropFileFixture("user_info/USERINFO.DAT");
    Read(original);
    door.session.writeBack.minutesLeft = 12;
    // Declared outside the block so that the size limit is over before the checks below read the
    // files.
    int code = -2;
    {
        test::ScopedFileSizeLimit fullDisk(80);  // the log line fits, the new file does not
        // Goes through the general WriteDropFile instead of WriteUserInfo, so the choice of format
        // by the session's kind is covered too.
        code = RunToEnd([&] { WriteDropFile(door); });
    }
    EXPECT_EQ(code, exitstatus::kDropFile);
    EXPECT_EQ(dir.Read("USERINFO.DAT"), original);
    EXPECT_NE(dir.Read("VARNEL.ERR").find(" in Line 9923  ON "), std::string::npos);
    // The complete list also shows that the failed attempt left no half-written file behind.
    EXPECT_EQ(dir.List(),
              (std::vector<std::string>{"DOOR.SYS", "USERINFO.DAT", "VARNEL.ERR", "zorvane.log"}));
}

}  // namespace
}  // namespace zorvane
