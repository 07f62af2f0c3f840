// DOOR.SYS read into the session and written back after a session that changed the caller's
// minutes, flags and level: the 52-line file, the 32- and 33-line short forms, the file a
// Linux BBS writes, the port line, the missing file and a write that cannot finish.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dropfiles/door_sys_kept.h"
#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_write.h"
#include "platform/os/exit_status.h"
#include "platform/os/failure.h"
#include "support/door_fixture.h"
#include "support/drop_file_samples.h"
#include "support/failure_number.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

using test::DropFileFixture;
using test::FormCase;
using test::LineCount;
using test::WithLine;

// Order of the members matters: `inDir` is built from `dir.path()`, so `dir` has to be declared
// above it, and it is then also destroyed after it.
class DoorSysTest : public test::DoorTest {
  protected:
    /// Puts `content` into the temporary directory as `name` and reads it as the drop file.
    void Read(const std::string& content, const std::string& name = "DOOR.SYS") {
        dir.Write(name, content);
        // The path keeps the upper-case name whatever `name` is. A file placed as "door.sys"
        // therefore has to be found by the reader under a name that differs in case.
        door.session.bbs.dropFilePath = dir.PathOf("DOOR.SYS");
        // Called directly and not through `RunToEnd`, so a `RuntimeFailure` thrown while reading
        // reaches the test as an exception.
        ReadDoorSys(door);
    }
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

// One expected value of a session. `value` turns the member into text, so that strings, numbers
// and flags fit in one table, and `name` is printed when the two differ.
struct Field {
    const char* name;
    std::function<std::string(const DoorSession&)> value;
    std::string expected;
};

// Each of these macros expands to the first two initializers of a `Field`, the member's path as
// text and a lambda that fetches it; the table adds the expected text as the third.
// `TEXT(port.comPortName)` gives "port.comPortName" and a getter for that member.
#define TEXT(f) #f, [](const DoorSession& s) { return s.f; }
#define NUMBER(f) #f, [](const DoorSession& s) { return std::to_string(s.f); }
#define FLAG(f) #f, [](const DoorSession& s) { return std::string(s.f ? "yes" : "no"); }

// Uses EXPECT, not ASSERT, so one run reports every field that is wrong.
void ExpectFields(const DoorSession& s, const std::vector<Field>& fields) {
    for (const Field& field : fields) EXPECT_EQ(field.value(s), field.expected) << field.name;
}

// Both forms of the file run through the same tests with the same expected values, so the line
// ends and the case of the name must make no difference to the session.
class DoorSysFormTable : public DoorSysTest, public testing::WithParamInterface<FormCase> {};

TEST_P(DoorSysFormTable, RealisticFileFillsEveryField) {
    Read(DropFileFixture(GetParam().fixture), GetParam().fileName);
    // Some members hold a line's text and others a number worked out from it: logon time "11:48"
    // also gives minute 11 * 60 + 48 = 708 of the day, and "COM2:" also gives port 2. The port is
    // remote, so the connect speed is the baud line itself, 28800.
    ExpectFields(door.session, {
                                   {NUMBER(bbs.dropFileKind), "3"},
                                   {TEXT(port.comPortName), "COM2:"},
                                   {NUMBER(port.comPort), "2"},
                                   {FLAG(port.localMode), "no"},
                                   {TEXT(kept.Of<DoorSysKept>().baudLine), "28800"},
                                   {TEXT(port.connectSpeed), "28800"},
                                   {NUMBER(port.dataBits), "8"},
                                   {NUMBER(bbs.nodeNumber), "2"},
                                   {TEXT(port.portSpeed), "38400"},
                                   {FLAG(screen.displayOn), "yes"},
                                   {FLAG(writeBack.printerOn), "no"},
                                   {FLAG(writeBack.pageBell), "yes"},
                                   {FLAG(writeBack.callerAlarm), "no"},
                                   {TEXT(account.userName), "Ann Lindqvist"},
                                   {TEXT(account.city), "Malmo, Sweden"},
                                   {TEXT(account.homePhone), "040-555-1234"},
                                   {TEXT(account.dataPhone), "040-555-9876"},
                                   {TEXT(account.password), "SECRET"},
                                   {NUMBER(account.securityLevel), "50"},
                                   {NUMBER(account.timesOn), "27"},
                                   {TEXT(account.lastCallDate), "12-20-26"},
                                   {TEXT(account.secondsLeftText), "2700"},
                                   {NUMBER(account.minutesAtEntry), "45"},
                                   {TEXT(account.graphicsText), "GR"},
                                   {FLAG(screen.graphicsAllowed), "yes"},
                                   {NUMBER(account.pageLength), "24"},
                                   {TEXT(account.expertMode), "N"},
                                   {TEXT(account.conferencesRegistered), "1,2,5"},
                                   {TEXT(account.currentConference), "1"},
                                   {TEXT(account.expirationDate), "12/31/27"},
                                   {NUMBER(account.userRecord), "112"},
                                   {TEXT(account.defaultProtocol), "Z"},
                                   {NUMBER(account.totalUploads), "3"},
                                   {NUMBER(account.totalDownloads), "14"},
                                   {NUMBER(account.dailyDownloadK), "230"},
                                   {NUMBER(account.maxDailyDownloadK), "1000"},
                                   {TEXT(account.birthDate), "04/15/71"},
                                   {TEXT(bbs.mainDirectory), "C:\\BBS\\"},
                                   {TEXT(bbs.genDirectory), "C:\\BBS\\GEN\\"},
                                   {TEXT(kept.Of<DoorSysKept>().sysopName), "Sam Sysop"},
                                   {TEXT(account.aliasName), "Annie"},
                                   {TEXT(account.eventTime), "02:30"},
                                   {FLAG(port.errorCorrected), "yes"},
                                   {TEXT(account.ansiInNgMode), "N"},
                                   {TEXT(account.recordLockingText), "Y"},
                                   {NUMBER(account.defaultColor), "7"},
                                   {NUMBER(account.timeCredits), "0"},
                                   {TEXT(account.lastFileScanDate), "12/20/26"},
                                   {TEXT(account.logonTime), "11:48"},
                                   {NUMBER(account.logonMinute), "708"},
                                   {TEXT(account.lastCallTime), "19:05"},
                                   {NUMBER(account.maxDailyFiles), "20"},
                                   {NUMBER(account.filesDownloadedToday), "2"},
                                   {NUMBER(account.totalUploadK), "512"},
                                   {NUMBER(account.totalDownloadK), "2048"},
                                   {TEXT(account.userComment), "Likes the games"},
                                   {NUMBER(account.doorsOpened), "4"},
                                   {NUMBER(account.messagesLeft), "0"},
                               });
}

#undef TEXT
#undef NUMBER
#undef FLAG

TEST_P(DoorSysFormTable, WrittenBackWithTheSessionsChangesUnderItsOwnName) {
    Read(DropFileFixture(GetParam().fixture), GetParam().fileName);
    DoorSession& s = door.session;
    s.writeBack.minutesLeft = 38;
    s.writeBack.printerOn = true;  // the SysOp's keys: printer on, bell off, alarm on
    s.writeBack.pageBell = false;
    s.writeBack.callerAlarm = true;
    s.account.securityLevel = 60;
    WriteDoorSys(door);

    std::string expected = DropFileFixture("door_sys/DOOR.SYS");  // CR LF whatever was read
    expected = WithLine(expected, 7, "Y");
    expected = WithLine(expected, 8, "N");
    expected = WithLine(expected, 9, "Y");
    expected = WithLine(expected, 15, "60");
    expected = WithLine(expected, 17, "12-20-26");
    expected = WithLine(expected, 19, "38");
    EXPECT_EQ(dir.Read(GetParam().fileName), expected);
    // The exact list catches two mistakes: a second "DOOR.SYS" written next to a "door.sys", and a
    // temporary file left in the directory.
    EXPECT_EQ(dir.List(), std::vector<std::string>{GetParam().fileName}) << "nothing beside it";
}

// The lambda makes `FormCase`'s name the suffix of the test's name, so each name must be unique
// and made of letters and digits; without it the cases would just be numbered.
INSTANTIATE_TEST_SUITE_P(
    Forms, DoorSysFormTable,
    testing::Values(FormCase{"CrLf", "door_sys/DOOR.SYS", "DOOR.SYS"},
                    FormCase{"LfOnlyLowerCaseName", "door_sys/lf-only/door.sys", "door.sys"}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// Each of the four flags the SysOp switches goes back on its own line, as "Y" when on and
// "N" when off, whatever the other three are.
TEST_F(DoorSysTest, EachSysopFlagGoesBackAsYOrNOnItsOwnLine) {
    // `flag` returns a reference, so the same entry can set the member as well as name its line.
    // The lambdas capture nothing, which is what lets them convert to a plain function pointer.
    struct Case {
        int line;
        bool& (*flag)(DoorSession&);
    } cases[] = {{6, [](DoorSession& s) -> bool& { return s.screen.displayOn; }},
                 {7, [](DoorSession& s) -> bool& { return s.writeBack.printerOn; }},
                 {8, [](DoorSession& s) -> bool& { return s.writeBack.pageBell; }},
                 {9, [](DoorSession& s) -> bool& { return s.writeBack.callerAlarm; }}};
    const std::string original = test::RemoteCallerDoorSys();
    for (const Case& c : cases) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(testing::Message() << "line " << c.line << (on ? " on" : " off"));
            // Every round starts from the original text again, because the round before has
            // rewritten the file.
            Read(original);
            door.session.writeBack.minutesLeft = 45;  // as read
            for (const Case& other : cases) other.flag(door.session) = !on;
            c.flag(door.session) = on;
            WriteDoorSys(door);
            // The last-call date goes back with dashes.
            std::string expected = WithLine(original, 17, "12-20-26");
            // Built in the same order as the flags were set: all four lines get the opposite
            // letter, then the line under test gets its own.
            for (const Case& other : cases)
                expected = WithLine(expected, other.line, on ? "N" : "Y");
            expected = WithLine(expected, c.line, on ? "Y" : "N");
            EXPECT_EQ(dir.Read("DOOR.SYS"), expected);
        }
    }
}

TEST_F(DoorSysTest, ThirtyTwoLineFileStaysThirtyTwoLinesWithTheNewMinutes) {
    Read(DropFileFixture("door_sys/short32-DOOR.SYS"));
    const DoorSession& s = door.session;
    EXPECT_EQ(s.account.lastCallDate, "01-02-93");
    EXPECT_EQ(s.account.graphicsText, "GR");
    EXPECT_TRUE(s.screen.graphicsAllowed);
    EXPECT_EQ(s.account.aliasName, "") << "the missing lines give empty text";
    EXPECT_EQ(s.account.messagesLeft, 0);
    EXPECT_EQ(s.account.logonTime, "12:00") << "no logon time: the current time";
    EXPECT_EQ(s.account.logonMinute, 720);
    door.session.writeBack.minutesLeft = 17;
    door.session.screen.displayOn = false;
    WriteDoorSys(door);
    EXPECT_EQ(dir.Read("DOOR.SYS"),
              "COM1:\r\n2400\r\n8\r\n1\r\n2400\r\nN\r\nY\r\nN\r\nN\r\n"
              "Bob Tanaka\r\nOsaka, Japan\r\n06-555-0101\r\n06-555-0102\r\nPASSWORD\r\n"
              "20\r\n3\r\n01-02-93\r\n1800\r\n17\r\nGR\r\n23\r\nY\r\n1\r\n2\r\n01/01/94\r\n"
              "7\r\nX\r\n0\r\n1\r\n10\r\n500\r\n07/04/60\r\n");
}

TEST_F(DoorSysTest, ThirtyThreeLineFileGoesBackWithItsMainDirectoryOnly) {
    Read(DropFileFixture("door_sys/short33-DOOR.SYS"));
    door.session.writeBack.minutesLeft = 30;
    WriteDoorSys(door);
    const std::string written = dir.Read("DOOR.SYS");
    EXPECT_EQ(LineCount(written), 33);
    EXPECT_EQ(test::LineOf(written, 33), "C:\\RA\\");
}

TEST_F(DoorSysTest, FullFileWithEmptyDirectoryLinesKeepsAllItsLines) {
    // The lines after the directories hold the BBS's own data: none may be dropped.
    for (int emptyLine : {33, 34}) {
        SCOPED_TRACE(emptyLine);
        const std::string original = WithLine(test::RemoteCallerDoorSys(), emptyLine, "");
        Read(original);
        door.session.writeBack.minutesLeft = 38;
        WriteDoorSys(door);
        EXPECT_EQ(dir.Read("DOOR.SYS"), WithLine(WithLine(original, 17, "12-20-26"), 19, "38"))
            << "as read, but the minutes and the date with dashes";
    }
}

TEST_F(DoorSysTest, FileOfALinuxBbsComesBackAsItWasWithTheMinutesLeft) {
    const std::string original = DropFileFixture("door_sys/enigma-DOOR.SYS");
    Read(original);
    const DoorSession& s = door.session;
    EXPECT_EQ(s.port.comPort, 1);
    EXPECT_FALSE(s.port.localMode);
    EXPECT_EQ(s.port.connectSpeed, "57600");
    EXPECT_EQ(s.account.minutesAtEntry, 256);
    EXPECT_EQ(s.account.aliasName, "tester");
    // The logon time is checked as minutes since midnight, here 374.
    EXPECT_EQ(s.account.logonMinute, 6 * 60 + 14);
    door.session.writeBack.minutesLeft = 250;
    WriteDoorSys(door);
    // Compares the whole file, so apart from the date and the minutes each line has to survive the
    // round trip unchanged.
    EXPECT_EQ(dir.Read("DOOR.SYS"), WithLine(WithLine(original, 17, "12-22-26"), 19, "250"));
}

struct PortCase {
    std::string line1;
    i16 comPort;
    bool localMode;
    std::string connectSpeed;
    std::string writtenBack;  ///< line 1 of the rewritten file
};

class DoorSysPortTable : public DoorSysTest, public testing::WithParamInterface<PortCase> {};

TEST_P(DoorSysPortTable, FirstLineNamesThePortOrALocalSession) {
    const PortCase& c = GetParam();
    Read(WithLine(test::RemoteCallerDoorSys(), 1, c.line1));
    EXPECT_EQ(door.session.port.comPort, c.comPort);
    EXPECT_EQ(door.session.port.localMode, c.localMode);
    EXPECT_EQ(door.session.port.connectSpeed, c.connectSpeed);
    WriteDoorSys(door);
    EXPECT_EQ(test::LineOf(dir.Read("DOOR.SYS"), 1), c.writtenBack);
}

// Ports 1 to 15 are remote; 0, 16 and a name without digits give port 0 and a local session. The
// text is kept apart from the number: "COM16:" goes back as it was although its port reads as 0,
// and "COM1" gets no colon added.
INSTANTIATE_TEST_SUITE_P(Lines, DoorSysPortTable,
                         testing::Values(PortCase{"LOCAL", 0, true, "LOCAL", "COM0:"},
                                         PortCase{"local", 0, true, "LOCAL", "COM0:"},
                                         PortCase{"COM0:", 0, true, "LOCAL", "COM0:"},
                                         PortCase{"COM16:", 0, true, "LOCAL", "COM16:"},
                                         PortCase{"COM15:", 15, false, "28800", "COM15:"},
                                         PortCase{"COM1", 1, false, "28800", "COM1"},
                                         PortCase{"COM", 0, true, "LOCAL", "COM"}));

TEST_F(DoorSysTest, LocalFirstLineFromTheFixtureIsWrittenBackAsComZero) {
    Read(DropFileFixture("door_sys/local-DOOR.SYS"));
    EXPECT_EQ(door.session.port.connectSpeed, "LOCAL");
    EXPECT_EQ(door.session.kept.Of<DoorSysKept>().baudLine, "2400") << "line 2 itself is kept";
    WriteDoorSys(door);
    const std::string written = dir.Read("DOOR.SYS");
    EXPECT_EQ(test::LineOf(written, 1), "COM0:");
    EXPECT_EQ(test::LineOf(written, 2), "2400");
}

TEST_F(DoorSysTest, FirstLineTooShortForAPortIsAnIllegalFunctionCallAtThirty) {
    try {
        Read(DropFileFixture("door_sys/short-port-DOOR.SYS"));
        // Without this line a read that throws nothing would pass the test, since the checks stand
        // in the handler.
        ADD_FAILURE() << "no failure";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.number, 5);
        EXPECT_EQ(failure.location, 30);
    }
}

struct GraphicsCase {
    std::string line20;
    std::string stored;
    bool allowed;
};

class DoorSysGraphicsTable : public DoorSysTest,
                             public testing::WithParamInterface<GraphicsCase> {};

TEST_P(DoorSysGraphicsTable, LineTwentyIsUpperCasedAndOnlyGrOrRipAllowColour) {
    Read(WithLine(test::RemoteCallerDoorSys(), 20, GetParam().line20));
    EXPECT_EQ(door.session.account.graphicsText, GetParam().stored);
    EXPECT_EQ(door.session.screen.graphicsAllowed, GetParam().allowed);
    WriteDoorSys(door);
    EXPECT_EQ(test::LineOf(dir.Read("DOOR.SYS"), 20), GetParam().stored);
}

// An empty line stays empty and counts as no colour. "7E" is kept as text too, though it does not
// allow colour either.
INSTANTIATE_TEST_SUITE_P(Modes, DoorSysGraphicsTable,
                         testing::Values(GraphicsCase{"gr", "GR", true},
                                         GraphicsCase{"Rip", "RIP", true},
                                         GraphicsCase{"NG", "NG", false},
                                         GraphicsCase{"7E", "7E", false},
                                         GraphicsCase{"", "", false}));

TEST_F(DoorSysTest, EmptyLogonTimeTakesTheCurrentTimeAndIsWrittenBack) {
    // Has to be set before `Read`, because the reader looks at the clock while it reads. 9:05:41
    // gives "09:05" and 9 * 60 + 5 = 545; the seconds are dropped.
    clock.SetWallClock({2026, 12, 22, 9, 5, 41});
    Read(WithLine(test::RemoteCallerDoorSys(), 44, ""));
    EXPECT_EQ(door.session.account.logonTime, "09:05");
    EXPECT_EQ(door.session.account.logonMinute, 545);
    WriteDoorSys(door);
    EXPECT_EQ(test::LineOf(dir.Read("DOOR.SYS"), 44), "09:05");
}

// The line is compared as a whole and with its case, so "y" and "YES" both read as off. They also
// go back as "N", not as they were read.
TEST_F(DoorSysTest, ErrorCorrectionIsOnOnlyForACapitalYAndGoesBackAsYOrN) {
    for (const auto& [line38, expected] : std::vector<std::pair<std::string, bool>>{
             {"Y", true}, {"y", false}, {"N", false}, {"YES", false}}) {
        Read(WithLine(test::RemoteCallerDoorSys(), 38, line38));
        EXPECT_EQ(door.session.port.errorCorrected, expected) << line38;
        WriteDoorSys(door);
        EXPECT_EQ(test::LineOf(dir.Read("DOOR.SYS"), 38), expected ? "Y" : "N") << line38;
    }
}

TEST_F(DoorSysTest, NumberTooBigForItsFieldIsAnOverflowAtThirty) {
    // Written back as any other number, the BBS would find another user record or count.
    for (const auto& [number, value] : std::vector<std::pair<int, std::string>>{
             {26, "40000"}, {16, "-32769"}, {15, "3000000000"}, {28, "99999999999"}}) {
        SCOPED_TRACE(number);
        // The file is placed outside the lambda, so a failure caught there can come from the
        // reader alone. The pair it is compared with is the failure's number and then its
        // location.
        dir.Write("DOOR.SYS", WithLine(test::RemoteCallerDoorSys(), number, value));
        door.session.bbs.dropFilePath = dir.PathOf("DOOR.SYS");
        EXPECT_EQ(test::FailurePlace([&] { ReadDoorSys(door); }), std::make_pair(6, 30));
    }
}

TEST_F(DoorSysTest, MissingFileIsReportedAsFileNotFoundAtThirty) {
    OpenLine();
    // No NODE1 directory is made, so the file cannot be opened.
    door.session.bbs.dropFilePath = dir.PathOf("NODE1/DOOR.SYS");
    std::string shown;
    // Takes the console row while `RunToEnd` is still running, so the message is checked as it
    // stands during the run and not by what the screen holds after it.
    clock.ScheduleAt(1000, [&] { shown = ConsoleRow(19); });
    EXPECT_EQ(RunToEnd([&] { ReadDoorSys(door); }), exitstatus::kDropFile);
    // `substr` throws when the row is shorter than 19 characters, so the test also fails if the
    // scheduled step never ran and `shown` is still empty.
    EXPECT_EQ(shown.substr(19, 27), "Error reading System File!!");
    EXPECT_EQ(dir.Read("VARNEL.ERR"),
              "Varnel: ERROR #  53  in Line 30  ON 12-22-2026 AT 12:00:06\r\n");
    EXPECT_EQ(Sent(), "") << "nothing goes to the caller";
}

TEST_F(DoorSysTest, WriteThatCannotFinishLeavesTheOldFileAndReportsNineNineOneNine) {
    const std::string original = test::RemoteCallerDoorSys();
    Read(original);
    door.session.writeBack.minutesLeft = 12;
    int code = -2;
    {
        // The limit holds just inside this block, so it is lifted again before the results are
        // read and checked.
        test::ScopedFileSizeLimit fullDisk(100);  // the log line fits, the new file does not
        code = RunToEnd([&] { WriteDropFile(door); });
    }
    EXPECT_EQ(code, exitstatus::kDropFile);
    // The session's minutes were changed to 12, so equality with the original shows that nothing
    // of the new text reached the old file.
    EXPECT_EQ(dir.Read("DOOR.SYS"), original);
    EXPECT_NE(dir.Read("VARNEL.ERR").find(" in Line 9919  ON "), std::string::npos);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"DOOR.SYS", "VARNEL.ERR", "zorvane.log"}))
        << "no temporary file left behind";
}

TEST_F(DoorSysTest, DirectoryGoneAfterReadingEndsThroughTheWritersReport) {
    dir.Write("node1/DOOR.SYS", test::RemoteCallerDoorSys());
    door.session.bbs.dropFilePath = dir.PathOf("node1/DOOR.SYS");
    ReadDoorSys(door);
    // ASSERT, because the rest proves nothing if the directory is still in place. The rename must
    // also come before the next line, which reuses the name.
    ASSERT_EQ(std::rename(dir.PathOf("node1").c_str(), dir.PathOf("node1.old").c_str()), 0);
    // With a plain file holding the name, the writer can neither place a file under "node1/" nor
    // create the directory again.
    dir.Write("node1", "a file where the directory was");
    EXPECT_EQ(RunToEnd([&] { WriteDropFile(door); }), exitstatus::kDropFile);
    EXPECT_EQ(dir.Read("node1.old/DOOR.SYS"), test::RemoteCallerDoorSys());
    EXPECT_NE(dir.Read("VARNEL.ERR").find(" in Line 9919  ON "), std::string::npos);
}

}  // namespace
}  // namespace zorvane
