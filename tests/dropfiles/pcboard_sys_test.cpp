// A PCBoard session from PCBOARD.SYS: the node record, PCBOARD.DAT and the caller's users-file
// record read into the session; written back in place after a session that changed time, flags
// and level; the log-off record and caller log; and every way reading or writing fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/pcboard_dat.h"
#include "dropfiles/pcboard_sys_record.h"
#include "dropfiles/pcboard_users_file.h"
#include "pcboard_bbs.h"
#include "platform/os/exit_status.h"
#include "support/scoped_env.h"

namespace zorvane {
namespace {

// Runs the PCBoard reader and writer on the files of a temporary node and compares the session and
// the bytes. Reading goes from the node record to PCBOARD.DAT, which names the users file, and
// then to the users record whose number the node record gave. Both records are also kept in the
// session as raw images, and writing lays the door's fields over what was read. Read failures
// carry location 50, 60 or 70 for the three steps, and write failures 9921. Read has to come
// before PlaySession and Write, which change and save the session it fills.
class PcboardSysTest : public test::PcboardDoorTest {
  protected:
    // The base class is built first, so its node directory already exists when the path is taken
    // from it. The name stays in capitals even for the test whose files on disk are in small
    // letters.
    PcboardSysTest() : PcboardDoorTest(ReadPcboardSys) {
        door.session.bbs.dropFilePath = bbs.Path("PCBOARD.SYS");
    }
};

TEST_F(PcboardSysTest, ReadsTheNodeRecordPcboardDatAndTheUsersRecord) {
    // Read gives -1 when the reader comes back, and the exit status when the program ends instead.
    // ASSERT stops here because the checks below mean nothing on a session that was not filled.
    ASSERT_EQ(Read(), -1) << ErrorLog();
    const DoorSession& s = door.session;
    const std::string comment = "Plays every Friday" + std::string(12, ' ');
    auto yesNo = [](bool flag) { return std::string(flag ? "Y" : "N"); };
    // Each value is turned into text so that numbers, flags and strings fit one table of actual
    // and expected pairs. The brackets make an empty SysOp mark visible. The logon minute is 14 *
    // 60 + 5 = 845, and the current conference is held as its raw byte, here zero.
    const std::pair<std::string, std::string> fields[] = {
        {std::to_string(s.bbs.dropFileKind), "1"},
        {yesNo(s.screen.displayOn) + yesNo(s.writeBack.printerOn) + yesNo(s.writeBack.pageBell) +
             yesNo(s.writeBack.callerAlarm),
         "YNYN"},
        {"[" + s.writeBack.sysopNextFlag + "]", "[]"},
        {yesNo(s.port.errorCorrected), "Y"},
        {s.account.graphicsText + yesNo(s.screen.graphicsAllowed), "YY"},
        {s.account.nodeChatStatus, "A"},
        {s.port.portSpeed + "/" + s.port.connectSpeed, "38400/14400"},
        {std::to_string(s.account.userRecord), "3"},
        {s.account.firstName + "|" + s.account.userName + "|" + s.account.password,
         "ALICE|ALICE WEAVER|TOMCAT"},
        {std::to_string(s.account.logonMinute) + " " + s.account.logonTime, "845 14:05"},
        {std::to_string(s.writeBack.minutesUsed), "13"},
        {std::to_string(s.account.timeAllowed), "60"},
        {s.account.currentConference, std::string(1, '\0')},
        {s.account.languageExtension, ".FR "},
        {std::to_string(s.account.minutesAtEntry), "47"},
        {std::to_string(s.bbs.nodeNumber) + " COM" + std::to_string(s.port.comPort), "2 COM1"},
        {s.bbs.pcboardDatPath, bbs.Path("PCBOARD.DAT")},
        {s.bbs.usersFilePath, bbs.UsersPath()},
        {s.bbs.callerLogPath, bbs.dir.PathOf("main/CALLER")},
        {s.account.city, "PORTLAND, OR"},
        {s.account.dataPhone + " " + s.account.homePhone, "503-555-0142 503-555-0199"},
        {s.account.lastCallDate, "12-20-26"},
        {s.account.expertMode + s.account.defaultProtocol, "NZ"},
        {s.account.lastFileScanDate, "261215"},
        {std::to_string(s.account.securityLevel), "20"},
        {std::to_string(s.account.timesOn), "142"},
        {std::to_string(s.account.pageLength), "24"},
        {std::to_string(s.account.totalUploads) + "/" + std::to_string(s.account.totalDownloads),
         "17/85"},
        {s.account.userComment, comment},
        {std::to_string(s.account.elapsedTimeOn), "9"},
        {s.account.expirationDate, "271231"},
    };
    for (const auto& [actual, expected] : fields) EXPECT_EQ(actual, expected);
    // The whole node record must be kept, not just the fields above, because the bytes the door
    // does not own have to go back unchanged.
    const std::string node = test::PcboardFixture("pcboard_sys/PCBOARD.SYS");
    EXPECT_EQ(std::string(s.kept.Of<PcboardSysKept>().image.begin(),
                          s.kept.Of<PcboardSysKept>().image.end()),
              node);
    // Records are 400 bytes long and counted from 1, so the caller's record 3 starts at (3 - 1) *
    // 400 = 800.
    const std::string users = test::PcboardFixture("pcboard_sys/USERS");
    EXPECT_EQ(std::string(s.kept.Of<UsersFileKept>().image.begin(),
                          s.kept.Of<UsersFileKept>().image.end()),
              users.substr(800, 400));
}

TEST_F(PcboardSysTest, LowerCaseNamesAndLfLinesAreReadAndWrittenUnderTheirNames) {
    // The session's path still names PCBOARD.SYS in capitals. With both capital names gone, the
    // reader has to find the files in small letters.
    std::filesystem::remove(bbs.dir.PathOf("PCBOARD.SYS"));
    std::filesystem::remove(bbs.dir.PathOf("PCBOARD.DAT"));
    bbs.dir.Write("pcboard.sys", test::PcboardFixture("pcboard_sys/linux/pcboard.sys"));
    const std::string lfDat = test::PcboardFixture("pcboard_sys/linux/pcboard.dat");
    // Guards the fixture itself: with a CR in it, the test would no longer prove that lines ended
    // by LF alone are read.
    ASSERT_EQ(lfDat.find('\r'), std::string::npos);
    std::vector<std::string> lines = SplitTextLines(lfDat);
    lines[28] = bbs.UsersPath();
    std::string lfText;
    for (const std::string& line : lines) lfText += line + "\n";
    bbs.dir.Write("pcboard.dat", lfText);

    ASSERT_EQ(Read(), -1) << ErrorLog();
    EXPECT_EQ(door.session.bbs.usersFilePath, bbs.UsersPath());
    EXPECT_EQ(door.session.account.userName, "ALICE WEAVER");
    EXPECT_EQ(door.session.account.city, "PORTLAND, OR");
    door.session.writeBack.minutesLeft = 31;
    ASSERT_EQ(Write(), -1) << ErrorLog();
    // The minutes left are a little-endian number at bytes 109 and 110, so 31 is stored as 1F 00.
    EXPECT_EQ(bbs.dir.Read("pcboard.sys").substr(109, 2), test::Le16(31));
    EXPECT_FALSE(bbs.dir.Exists("PCBOARD.SYS"));
}

struct SysopNextCase {
    char stored;         ///< PCBOARD.SYS byte 8
    const char* line78;  ///< PCBOARD.DAT line 78
    const char* expected;
};

TEST_F(PcboardSysTest, SysopNextMarkFromPcboardDatOnlyWhenTheNodeLeftItBlank) {
    const SysopNextCase cases[] = {
        {' ', "-1", "X"}, {' ', " -1", "X"}, {' ', "0", ""},
        {' ', "1", ""},   {'N', "-1", "N"},  {'X', "0", "X"},
    };
    for (const SysopNextCase& c : cases) {
        bbs.dir.Write("PCBOARD.SYS", test::Patched(test::PcboardFixture("pcboard_sys/PCBOARD.SYS"),
                                                   8, std::string(1, c.stored)));
        bbs.WritePcboardDat(test::PcboardFixture("pcboard_sys/PCBOARD.DAT"), "PCBOARD.DAT",
                            c.line78);
        // The session is carried from case to case, so an X from the case before is cleared;
        // otherwise it could hide a reader that sets nothing.
        door.session.writeBack.sysopNextFlag.clear();
        ASSERT_EQ(Read(), -1) << ErrorLog();
        EXPECT_EQ(door.session.writeBack.sysopNextFlag, c.expected)
            << "byte '" << c.stored << "', line 78 " << c.line78;
    }
}

TEST_F(PcboardSysTest, PcbDatNamesPcboardDatElsewhere) {
    bbs.WritePcboardDat(test::PcboardFixture("pcboard_sys/PCBOARD.DAT"), "config/MAIN.DAT");
    // With the usual file gone, a reader that ignored PCBDAT would fail here instead of quietly
    // finding the same data.
    std::filesystem::remove(bbs.dir.PathOf("PCBOARD.DAT"));
    const std::string elsewhere = bbs.dir.PathOf("config/MAIN.DAT");
    test::ScopedEnv pcbDat("PCBDAT", elsewhere.c_str());
    ASSERT_EQ(Read(), -1) << ErrorLog();
    EXPECT_EQ(door.session.bbs.pcboardDatPath, elsewhere);
    EXPECT_EQ(door.session.bbs.usersFilePath, bbs.UsersPath());
}

TEST_F(PcboardSysTest, WrittenBackAfterASessionChangesOnlyTheDoorsFields) {
    ASSERT_EQ(Read(), -1) << ErrorLog();
    PlaySession();
    ASSERT_EQ(Write(), -1) << ErrorLog();

    // The expected record starts from the bytes that were read and is patched just where the
    // session's fields lie, so a stray change anywhere else fails the comparison.
    std::string node = test::PcboardFixture("pcboard_sys/PCBOARD.SYS");
    node = test::Patched(node, 0, "-1-1 0-1N");  // display, printer, bell, alarm, SysOp next
    node = test::Patched(node, 11, "NU");        // graphics, node chat
    node = test::Patched(node, 54, test::Le16(29));
    // The session holds the extension as " .DE"; it goes back without the leading blank and filled
    // up to the field's four bytes.
    node = test::Patched(node, 80, ".DE ");
    node = test::Patched(node, 109, test::Le16(31));
    EXPECT_EQ(bbs.dir.Read("PCBOARD.SYS"), node);

    std::string users = test::PcboardFixture("pcboard_sys/USERS");
    // The level is a single byte at offset 107 of the record, which itself starts at 800.
    users[800 + 107] = 30;
    EXPECT_EQ(bbs.dir.Read("main/USERS"), users) << "only the caller's level changed";
    // The caller log stays as it was because this session does not ask for a log-off on exit.
    EXPECT_EQ(bbs.dir.Read("main/CALLER2"), test::PcboardFixture("pcboard_sys/CALLER2"));
}

// Each of the four flags the SysOp switches goes back in its own two bytes of the node record,
// "-1" when on and " 0" when off, whatever the other three are.
TEST_F(PcboardSysTest, EachSysopFlagGoesBackAsMinusOneOrBlankZeroInItsOwnField) {
    // Pairs a field's offset in the node record with a function that returns the session's flag by
    // reference, so the loop can both set the flag and know where it must land.
    struct Case {
        size_t offset;
        bool& (*flag)(DoorSession&);
    } cases[] = {{0, [](DoorSession& s) -> bool& { return s.screen.displayOn; }},
                 {2, [](DoorSession& s) -> bool& { return s.writeBack.printerOn; }},
                 {4, [](DoorSession& s) -> bool& { return s.writeBack.pageBell; }},
                 {6, [](DoorSession& s) -> bool& { return s.writeBack.callerAlarm; }}};
    for (const Case& c : cases) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(testing::Message() << "offset " << c.offset << (on ? " on" : " off"));
            // The pass before wrote to both files, so they are laid out afresh; otherwise its
            // flags would be the starting point of this one.
            bbs.dir.Write("PCBOARD.SYS", test::PcboardFixture("pcboard_sys/PCBOARD.SYS"));
            bbs.dir.Write("main/USERS", test::PcboardFixture("pcboard_sys/USERS"));
            ASSERT_EQ(Read(), -1) << ErrorLog();
            // The writer stores this value at byte 109. Setting it to the 47 already there keeps
            // those bytes out of the comparison.
            door.session.writeBack.minutesLeft = 47;  // as read
            // The other three flags get the opposite value, so a flag written to a neighbour's
            // field, or read from the wrong one, shows up.
            for (const Case& other : cases) other.flag(door.session) = !on;
            c.flag(door.session) = on;
            ASSERT_EQ(Write(), -1) << ErrorLog();
            std::string node = test::PcboardFixture("pcboard_sys/PCBOARD.SYS");
            // For the flag at offset 4 switched on, the eight bytes start as four times " 0" and
            // become " 0 0-1 0".
            node = test::Patched(node, 0, on ? " 0 0 0 0" : "-1-1-1-1");
            node = test::Patched(node, c.offset, on ? "-1" : " 0");
            EXPECT_EQ(bbs.dir.Read("PCBOARD.SYS"), node);
        }
    }
}

TEST_F(PcboardSysTest, UsersRecordTakesTheSessionsValuesCutOrPaddedToTheirFields) {
    ASSERT_EQ(Read(), -1) << ErrorLog();
    DoorSession& s = door.session;
    s.account.city = "SAINT-JEAN-SUR-RICHELIEU, QC";  // 28 characters for 24
    s.account.homePhone = "555";
    s.account.lastCallDate = "12-22-26";
    s.account.expertMode = "Y";
    // The count wraps instead of failing: 70000 - 65536 = 4464. A level or page length too big for
    // its byte is refused, as a later test shows.
    s.account.totalUploads = 70000;  // low 16 bits: 4464
    s.account.userComment = "Won the Big-4";
    // The record is built in memory from the session and the kept image, so the fields can be
    // checked without writing a file.
    const UsersFileRecord record = UsersFileRecordForWriting(s);
    const std::string bytes(record.begin(), record.end());
    EXPECT_EQ(bytes.substr(25, 24), "SAINT-JEAN-SUR-RICHELIEU");
    EXPECT_EQ(bytes.substr(74, 13), "555          ");
    // The session's month-day-year date is turned round to year, month, day without dashes, the
    // order the users file uses.
    EXPECT_EQ(bytes.substr(87, 6), "261222");
    EXPECT_EQ(bytes.substr(98, 1), "Y");
    EXPECT_EQ(bytes.substr(111, 2), test::Le16(70000 & 0xFFFF));
    EXPECT_EQ(bytes.substr(123, 30), "Won the Big-4" + std::string(17, ' '));
    const std::string read(s.kept.Of<UsersFileKept>().image.begin(),
                           s.kept.Of<UsersFileKept>().image.end());
    EXPECT_EQ(bytes.substr(0, 25), read.substr(0, 25)) << "the name is the BBS's";
    EXPECT_EQ(bytes.substr(183, 2), read.substr(183, 2)) << "minutes on today are not written";
    EXPECT_EQ(bytes.substr(191), read.substr(191));
}

TEST_F(PcboardSysTest, LogOffWritesABlankNodeRecordAndTellsTheCallerLogEvenLocally) {
    // A caller log record is 62 characters filled with blanks plus CR LF, 64 bytes in all, so each
    // expected text is brought to that length.
    auto record = [](std::string text) {
        text.resize(62, ' ');
        return text + "\r\n";
    };
    for (bool localMode : {false, true}) {
        bbs.dir.Write("PCBOARD.SYS", test::PcboardFixture("pcboard_sys/PCBOARD.SYS"));
        bbs.dir.Write("main/USERS", test::PcboardFixture("pcboard_sys/USERS"));
        bbs.dir.Write("main/CALLER2", test::PcboardFixture("pcboard_sys/CALLER2"));
        ASSERT_EQ(Read(), -1) << ErrorLog();
        PlaySession();
        // The trailing blank in the door's name is not trimmed and shows up before the closing
        // bracket in the log.
        door.session.bbs.doorName = "Zorvane ";
        door.session.port.localMode = localMode;
        door.session.writeBack.logoffOnExit = true;
        ASSERT_EQ(Write(), -1) << ErrorLog();

        // On log-off the five marks, nine characters, are kept and the rest is blanked: 9 + 119 =
        // 128 bytes. Caller, times and language are gone from the record.
        EXPECT_EQ(bbs.dir.Read("PCBOARD.SYS"), "-1-1 0-1N" + std::string(119, ' '));
        // PCBOARD.DAT names the log as main/CALLER, and the node number 2 is added to give
        // CALLER2. The four new records follow the old contents, which must stay in place.
        EXPECT_EQ(bbs.dir.Read("main/CALLER2"),
                  test::PcboardFixture("pcboard_sys/CALLER2") +
                      record("      Logged off from (Zorvane )") +
                      record("      Minutes Used: 29") +
                      record("12-22-26 (12:00) (2) ALICE WEAVER Off Normally") +
                      record(std::string(62, '*')))
            << "local mode " << localMode;
        // Logging off does not skip the users file: the new level still reaches the caller's
        // record.
        std::string users = test::PcboardFixture("pcboard_sys/USERS");
        users[800 + 107] = 30;
        EXPECT_EQ(bbs.dir.Read("main/USERS"), users);
    }
}

TEST_F(PcboardSysTest, MissingPcboardSysIsReportedLocallyAtItsLocation) {
    std::filesystem::remove(bbs.dir.PathOf("PCBOARD.SYS"));
    std::string shown;  // the row while the door waits, before the fatal report's banner
    // The message is on the screen while the door waits, so the row is copied one second into that
    // wait; after Read returns, the fatal report would have replaced it.
    clock.ScheduleAt(clock.MonotonicMs() + 1000, [&] { shown = ConsoleRow(19); });
    EXPECT_EQ(Read(), exitstatus::kDropFile);
    EXPECT_EQ(shown.substr(19, 27), "Error reading System File!!");
    const std::string log = ErrorLog();
    EXPECT_EQ(log.find("Varnel: ERROR #  53  in Line 50  ON "), 0u) << log;
    // The first CR LF stands at the very end of the log, so there is exactly one line.
    EXPECT_EQ(log.find("\r\n"), log.size() - 2) << "one line";
    // Nothing goes out to the caller: the failure is shown on the local screen alone.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PcboardSysTest, UnreadableCompanionsFailAtTheirLocations) {
    const std::string node = test::PcboardFixture("pcboard_sys/PCBOARD.SYS");
    const std::string dat = test::PcboardFixture("pcboard_sys/PCBOARD.DAT");
    const std::string users = test::PcboardFixture("pcboard_sys/USERS");
    // Error 53 is a missing file, 62 a file that ends too soon and 63 a bad record number. Record
    // 3 covers bytes 800 to 1199, so a users file cut at 1000 ends inside it; record 0 would start
    // before the file.
    struct Case {
        const char* what;
        std::function<void()> damage;
        int number;
        int location;
    } cases[] = {
        {"PCBOARD.SYS of 100 bytes",
         [&] {
             bbs.dir.Write("PCBOARD.SYS", test::PcboardFixture("pcboard_sys/short/PCBOARD.SYS"));
         },
         62, 50},
        {"PCBOARD.DAT of 118 lines",
         [&] { bbs.WritePcboardDat(test::PcboardFixture("pcboard_sys/short/PCBOARD.DAT")); }, 62,
         60},
        {"PCBOARD.DAT missing", [&] { std::filesystem::remove(bbs.dir.PathOf("PCBOARD.DAT")); }, 53,
         60},
        {"users file missing", [&] { std::filesystem::remove(bbs.UsersPath()); }, 53, 70},
        {"users file ends inside the record",
         [&] { bbs.dir.Write("main/USERS", users.substr(0, 1000)); }, 63, 70},
        {"record number 0",
         [&] { bbs.dir.Write("PCBOARD.SYS", test::Patched(node, 23, test::Le16(0))); }, 63, 70},
        {"record number -2",
         [&] { bbs.dir.Write("PCBOARD.SYS", test::Patched(node, 23, test::Le16(-2))); }, 63, 70},
    };
    for (const Case& c : cases) {
        // All three files are made whole again before the next damage, so each case has a single
        // cause.
        bbs.dir.Write("PCBOARD.SYS", node);
        bbs.WritePcboardDat(dat);
        bbs.dir.Write("main/USERS", users);
        c.damage();
        // ReadFailure calls the reader outside the framework's trap, so the number and location
        // come back instead of ending in a report.
        EXPECT_EQ(ReadFailure(), std::make_pair(c.number, c.location)) << c.what;
    }
}

// The users file's record 3 is taken as the caller's only under the caller's name, trimmed and
// regardless of case; any other name, or none, is a bad record number at the users file's
// location.
TEST_F(PcboardSysTest, UsersFileRecordMustBearTheCallersName) {
    // ALICE WEAVERS fails, so the whole name must match and not just its beginning. Zero bytes at
    // the end are trimmed like blanks, while a name of blanks or of 0x01 bytes matches nobody.
    const std::string users = test::PcboardFixture("pcboard_sys/USERS");
    const struct {
        std::string name;  // 25 bytes
        std::pair<int, int> failure;
    } cases[] = {
        {"alice weaver             ", {0, 0}},   {"  Alice Weaver" + std::string(11, '\0'), {0, 0}},
        {"BOB TURNER               ", {63, 70}}, {"ALICE WEAVERS            ", {63, 70}},
        {std::string(25, ' '), {63, 70}},        {std::string(25, '\x01'), {63, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        // A new session also drops the drop file's path, so the path has to be set again before
        // reading.
        door.session = DoorSession{};
        door.session.bbs.dropFilePath = bbs.Path("PCBOARD.SYS");
        bbs.dir.Write("main/USERS", test::Patched(users, 800, c.name));
        EXPECT_EQ(ReadFailure(), c.failure);
    }
}

TEST_F(PcboardSysTest, ARecordThatIsNotTheCallersIsNeverWrittenOver) {
    ASSERT_EQ(Read(), -1) << ErrorLog();
    PlaySession();
    door.session.account.userName = "BOB TURNER";  // the record read is ALICE WEAVER's
    EXPECT_EQ(Write(), exitstatus::kDropFile);
    EXPECT_EQ(ErrorLog().find("Varnel: ERROR #  63  in Line 9921  ON "), 0u) << ErrorLog();
    EXPECT_EQ(bbs.dir.Read("main/USERS"), test::PcboardFixture("pcboard_sys/USERS"));
    // PCBOARD.SYS is unchanged too, so the name is compared before either file is written.
    EXPECT_EQ(bbs.dir.Read("PCBOARD.SYS"), test::PcboardFixture("pcboard_sys/PCBOARD.SYS"));
}

TEST_F(PcboardSysTest, NoConnectRateEndsTheProgramWithoutReadingOn) {
    bbs.dir.Write("PCBOARD.SYS", test::PcboardFixture("pcboard_sys/no_rate/PCBOARD.SYS"));
    // PCBOARD.DAT is taken away so that a reader that went on would fail with error 53. Status 0,
    // no users path and an empty log show that it stopped at the node record.
    std::filesystem::remove(bbs.dir.PathOf("PCBOARD.DAT"));
    EXPECT_EQ(Read(), 0);
    EXPECT_TRUE(door.session.bbs.usersFilePath.empty());
    EXPECT_EQ(ErrorLog(), "");
}

TEST_F(PcboardSysTest, ALevelThatDoesNotFitItsByteLeavesEveryFileAsItWas) {
    ASSERT_EQ(Read(), -1) << ErrorLog();
    PlaySession();
    // The level has one byte, 0 to 255, and these are the nearest values outside it. The write
    // must fail with error 5 before it touches a file, not store 256 as 0 or -1 as 255.
    for (int level : {256, -1}) {
        door.session.account.securityLevel = level;
        EXPECT_EQ(Write(), exitstatus::kDropFile);
        EXPECT_EQ(ErrorLog().find("Varnel: ERROR #  5  in Line 9921  ON "), 0u) << ErrorLog();
        // The check looks at the start of the log, so the old report is removed; otherwise the
        // next failure could be judged by this one's text.
        std::filesystem::remove(bbs.dir.PathOf("VARNEL.ERR"));
        EXPECT_EQ(bbs.dir.Read("PCBOARD.SYS"), test::PcboardFixture("pcboard_sys/PCBOARD.SYS"));
        EXPECT_EQ(bbs.dir.Read("main/USERS"), test::PcboardFixture("pcboard_sys/USERS"));
    }
    // The level is made valid again so that the page length, 300 in a one-byte field, is the one
    // value left to refuse.
    door.session.account.securityLevel = 30;
    door.session.account.pageLength = 300;
    EXPECT_EQ(Write(), exitstatus::kDropFile);
    EXPECT_EQ(ErrorLog().find("Varnel: ERROR #  5  in Line 9921  ON "), 0u) << ErrorLog();
}

TEST_F(PcboardSysTest, AUsersFileThatCannotBeWrittenLeavesPcboardSysWhole) {
    ASSERT_EQ(Read(), -1) << ErrorLog();
    PlaySession();
    // The folder goes after reading, so the session is complete and the write alone fails. A plain
    // file in its place makes the users path impossible, which gives error 76, path not found.
    std::filesystem::remove_all(bbs.dir.PathOf("main"));
    bbs.dir.Write("main", "a file where the users' folder was");
    EXPECT_EQ(Write(), exitstatus::kDropFile);
    EXPECT_EQ(ErrorLog().find("Varnel: ERROR #  76  in Line 9921  ON "), 0u) << ErrorLog();
    // The node record is still whole, so it is not written until the users file has been dealt
    // with. The other order would leave the two files disagreeing.
    EXPECT_EQ(bbs.dir.Read("PCBOARD.SYS"), test::PcboardFixture("pcboard_sys/PCBOARD.SYS"));
}

}  // namespace
}  // namespace zorvane
