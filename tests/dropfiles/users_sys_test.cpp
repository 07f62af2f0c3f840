// A PCBoard session from USERS.SYS: the caller's account in its 258-byte layout (version 1499)
// and its 285-byte layout with the alias (version 1500), with PCBOARD.SYS beside it; written
// back to the users file, PCBOARD.SYS and USERS.SYS after a session; the log-off; and every
// way reading or writing fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/julian_date.h"
#include "dropfiles/users_sys_record.h"
#include "pcboard_bbs.h"
#include "platform/os/exit_status.h"

namespace zorvane {
namespace {

// Takes a PCBoard session through Read, PlaySession and Write, then compares USERS.SYS,
// PCBOARD.SYS and the users file with expected bytes made by patching the originals. UseUsersSys
// puts a USERS.SYS in place and keeps its bytes in usersSys, from which AccountAfterSession builds
// the expected account, so that copy has to match the file on disk when Read runs. Layout carries
// the parameters that repeat the main tests for both record lengths. The failure tests damage one
// file or value and check the reported number and location, and which files stayed as they were.
struct Layout {
    const char* folder;  ///< fixture folder under users_sys/
    int version;
    const char* alias;  ///< the alias the session gets
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter, so it
// has to stay in the namespace of Layout.
void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.folder << " (version " << layout.version << ")";
}

class UsersSysTest : public test::PcboardDoorTest {
  protected:
    // The base class is given the reader to test. It is complete before this body runs, so bbs and
    // door can already be used; tests that want another account call UseUsersSys again before
    // Read.
    UsersSysTest() : PcboardDoorTest(ReadUsersSys) { UseUsersSys("v1499"); }

    // Replaces only USERS.SYS. PCBOARD.SYS, the users file and the rest of the session stay as
    // they are, which matters to tests that loop over several folders.
    void UseUsersSys(const std::string& folder) {
        usersSys = test::PcboardFixture("users_sys/" + folder + "/USERS.SYS");
        bbs.dir.Write("USERS.SYS", usersSys);
        door.session.bbs.dropFilePath = bbs.Path("USERS.SYS");
    }
    /// The session also won and spent game minutes, had the SysOp take time, and renewed the
    /// subscription to 15 June 2030.
    void PlaySession() {
        // This method hides the one of the base class, so that one has to be called by name for
        // its share of the changes, such as the new level.
        PcboardDoorTest::PlaySession();
        DoorSession& s = door.session;
        s.writeBack.gameMinutes = 4;
        s.writeBack.sysopTimeAdjust = -5;
        s.account.expirationDate = "300615";
    }
    /// The USERS.SYS read, with what every write-back at 12:00 changes: the updated mark,
    /// the time, the level (30), the minutes on today, the expiry's day number and, from
    /// version 1500 on, the alias (the session's, padded with blanks).
    std::string AccountAfterSession(int minutesToday, std::string_view alias = "") const {
        // Offsets count from 0 within the record. The patches go on top of the bytes that were
        // read, so a byte the write should have left alone shows up as a difference.
        std::string bytes = test::Patched(usersSys, 39, std::string(1, '\x01'));
        bytes = test::Patched(bytes, 134, "12:00 ");
        bytes = test::Patched(bytes, 145, test::Le16(30));
        bytes = test::Patched(bytes, 220, test::Le16(minutesToday));
        bytes = test::Patched(bytes, 222, test::Le16(JulianDate(2030, 6, 15)));  // 30 is 2030
        // The alias fills the end of the long record: 259 + 26 = 285 bytes. In the 258-byte layout
        // this patch would lie past the end, hence the check of the version.
        if (VersionRead() >= 1500) bytes = test::Patched(bytes, 259, Padded(alias, 26));
        return bytes;
    }
    /// The version 1500 account after a log-off: the call's minutes counted and today's date.
    std::string LoggedOffAccount() const {
        // The 40 minutes are the 11 of a session without log-off plus the 29 of the call itself.
        return test::Patched(AccountAfterSession(40, "SPARROW"), 132,
                             test::Le16(JulianDate(2026, 12, 22)));
    }
    /// The users file after a session: the caller's level 30 and the new expiry.
    static std::string UsersFileAfterSession() {
        std::string users = test::PcboardFixture("pcboard_sys/USERS");
        // The caller's record starts at byte 800 of the fixture. The level takes a single byte
        // here, and the expiry is stored as six characters, where USERS.SYS has two bytes for the
        // level and a day number for the date.
        users[800 + 107] = 30;
        return test::Patched(users, 800 + 185, "300615");
    }
    int VersionRead() const {
        // The version is stored low byte first. The casts are needed because char may be signed:
        // 1499 is 5 * 256 + 219, and 219 would otherwise count as -37.
        return static_cast<uint8_t>(usersSys[0]) + 256 * static_cast<uint8_t>(usersSys[1]);
    }
    // Text longer than the width is cut, since resize works in both directions.
    static std::string Padded(std::string_view text, size_t width) {
        std::string padded(text);
        padded.resize(width, ' ');
        return padded;
    }

    // The bytes last put in place as USERS.SYS. Write does not touch them, so they also serve as
    // the expected content where a failed write must leave the file alone.
    std::string usersSys;
};

class UsersSysLayouts : public UsersSysTest, public testing::WithParamInterface<Layout> {
  protected:
    // Runs after the constructor has put the v1499 account in place and replaces it with the one
    // of the parameter.
    void SetUp() override { UseUsersSys(GetParam().folder); }
};

TEST_P(UsersSysLayouts, ReadsTheAccountFromUsersSysAndTheNodeFromPcboardSys) {
    // -1 means that the call came back; a fatal error gives the exit status instead. The error log
    // is printed to show why.
    ASSERT_EQ(Read(), -1) << ErrorLog();
    const DoorSession& s = door.session;
    // Each pair compares one or more fields as text, so a mismatch shows the values side by side.
    // The daily download bytes are compared raw, and their expected string needs its length of 4
    // because it starts with a zero byte.
    const std::pair<std::string, std::string> fields[] = {
        {std::to_string(s.bbs.dropFileKind), "2"},
        {std::to_string(s.bbs.usersSysVersion), std::to_string(GetParam().version)},
        {s.account.userName + "|" + s.account.city + "|" + s.account.password,
         "ALICE WEAVER|PORTLAND, OR|TOMCAT"},
        {s.account.dataPhone + " " + s.account.homePhone, "503-555-0142 503-555-0199"},
        {s.account.expertMode + s.account.defaultProtocol, "NZ"},
        {std::to_string(s.account.securityLevel) + " " + std::to_string(s.account.timesOn) + " " +
             std::to_string(s.account.pageLength),
         "20 142 24"},
        {std::to_string(s.account.totalUploads) + "/" + std::to_string(s.account.totalDownloads),
         "17/85"},
        {std::string(s.kept.Of<UsersSysKept>().dailyDownloadBytes.begin(),
                     s.kept.Of<UsersSysKept>().dailyDownloadBytes.end()),
         std::string("\x00\x40\x01\x00", 4)},
        {s.account.userComment, "Plays every Friday"},
        {std::to_string(s.account.elapsedTimeOn), "12"},
        {std::to_string(s.account.lastConference), "3"},
        {std::to_string(s.account.totalDownloadBytes) + " " +
             std::to_string(s.account.totalUploadBytes),
         "5242880 1048576"},
        {std::to_string(s.account.deleteFlag), "0"},
        {std::to_string(s.account.messagesRead) + " " + std::to_string(s.account.messagesLeft),
         "311 27"},
        {s.account.aliasName, GetParam().alias},
        // From PCBOARD.SYS beside it, without what USERS.SYS gives or the session leaves alone.
        {s.port.connectSpeed + " " + std::to_string(s.bbs.nodeNumber) + " " +
             std::to_string(s.port.comPort),
         "14400 2 1"},
        {std::to_string(s.account.minutesAtEntry) + " " + s.account.logonTime, "47 14:05"},
        {std::to_string(s.writeBack.minutesUsed) + "[" + s.account.languageExtension + "]", "0[]"},
        // From the users file, only its dates.
        {s.account.lastCallDate + " " + s.account.lastFileScanDate + " " + s.account.expirationDate,
         "12-20-26 261215 271231"},
        {s.bbs.usersFilePath, bbs.UsersPath()},
    };
    for (const auto& [actual, expected] : fields) EXPECT_EQ(actual, expected);
}

TEST_P(UsersSysLayouts, WrittenBackAfterASessionInTheLayoutItWasRead) {
    ASSERT_EQ(Read(), -1) << ErrorLog();
    PlaySession();
    ASSERT_EQ(Write(), -1) << ErrorLog();

    // 12 before the call, -5 from the SysOp, 4 to the games; the call itself is not counted.
    EXPECT_EQ(bbs.dir.Read("USERS.SYS"), AccountAfterSession(11, GetParam().alias));
    // Only the four places patched below may change in PCBOARD.SYS; the 29 written at offset 54 is
    // the length of the call in minutes.
    std::string node = test::PcboardFixture("pcboard_sys/PCBOARD.SYS");
    node = test::Patched(node, 0, "-1-1 0-1N");
    node = test::Patched(node, 11, "NU");
    node = test::Patched(node, 54, test::Le16(29));
    node = test::Patched(node, 109, test::Le16(31));
    EXPECT_EQ(bbs.dir.Read("PCBOARD.SYS"), node) << "the language is the node's own";
    EXPECT_EQ(bbs.dir.Read("main/USERS"), UsersFileAfterSession());
}

// The no_alias account has the long layout with an empty alias, so 26 blanks are expected back.
// The folder names become part of the test names, so they must differ and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Versions, UsersSysLayouts,
                         testing::Values(Layout{"v1499", 1499, ""},
                                         Layout{"v1500", 1500, "SPARROW"},
                                         Layout{"no_alias", 1500, ""}),
                         [](const auto& info) { return std::string(info.param.folder); });

// Only USERS.SYS is put back between the rounds. The other files still carry the first round's
// changes, so just the account is compared here.
TEST_F(UsersSysTest, OnlyTheLongLayoutCarriesANewAlias) {
    for (const char* folder : {"v1499", "v1500"}) {
        UseUsersSys(folder);
        // Both rounds share one session, and the second would otherwise start with the NIGHTJAR of
        // the first.
        door.session.account.aliasName.clear();
        ASSERT_EQ(Read(), -1) << ErrorLog();
        PlaySession();
        door.session.account.aliasName = "NIGHTJAR";
        ASSERT_EQ(Write(), -1) << ErrorLog();
        const std::string written = bbs.dir.Read("USERS.SYS");
        if (std::string(folder) == "v1500") {
            EXPECT_EQ(written, AccountAfterSession(11, "NIGHTJAR"));
        } else {
            EXPECT_EQ(written, AccountAfterSession(11)) << "bytes 258 on are not the 1499 record's";
        }
    }
}

TEST_F(UsersSysTest, UsersFileRecordTakesTheAccountFromUsersSysCutToItsFields) {
    // The caller's account in USERS.SYS has moved on from the users file's copy.
    std::string account = test::PcboardFixture("users_sys/v1500/USERS.SYS");
    account = test::Patched(account, 66, "KLAMATH FALLS, OREGON USA");  // 25 characters for 24
    account = test::Patched(account, 104, "1-541-555-0123");            // 14 for 13
    account = test::Patched(account, 118, "541-555-0188  ");
    // A hex escape runs on for as long as hex digits follow. X is not one, so this is the byte 1
    // and then the letter X.
    account = test::Patched(account, 140, "\x01X");  // expert mode on, protocol X
    account = test::Patched(account, 147, test::Le16(500));
    account = test::Patched(account, 149, std::string(1, '\x28'));  // 40 lines
    account = test::Patched(account, 150, test::Le16(21) + test::Le16(99));
    account = test::Patched(account, 158, "Moved to Klamath Falls in March");  // 31 for 30
    // usersSys has to follow the changed account, because AccountAfterSession patches it for the
    // last check.
    usersSys = account;
    bbs.dir.Write("USERS.SYS", usersSys);
    ASSERT_EQ(Read(), -1) << ErrorLog();
    PlaySession();
    ASSERT_EQ(Write(), -1) << ErrorLog();

    std::string users = UsersFileAfterSession();
    // Offsets within the caller's record. The expert mode byte 1 turns into the letter Y, and the
    // phone number with two blanks at its end loses one of them. The 500, 40, 21 and 99 sit
    // together from 108 on, in 2 + 1 + 2 + 2 bytes; the level before them at 107 is already set.
    const std::pair<size_t, std::string> changed[] = {
        {25, "KLAMATH FALLS, OREGON US"},
        {61, "1-541-555-012"},
        {74, "541-555-0188 "},
        {98, "YX"},
        {108, test::Le16(500) + '\x28' + test::Le16(21) + test::Le16(99)},
        {123, "Moved to Klamath Falls in Marc"},
    };
    for (const auto& [offset, bytes] : changed) users = test::Patched(users, 800 + offset, bytes);
    EXPECT_EQ(bbs.dir.Read("main/USERS"), users) << "dates, name and the rest as the file had them";
    // The longer texts stay whole in USERS.SYS: the cuts apply only to the copy in the users file.
    EXPECT_EQ(bbs.dir.Read("USERS.SYS"), AccountAfterSession(11, "SPARROW"));
}

TEST_F(UsersSysTest, RemoteLogOffDatesTheCallAndTellsTheCallerLog) {
    UseUsersSys("v1500");
    ASSERT_EQ(Read(), -1) << ErrorLog();
    PlaySession();
    door.session.bbs.doorName = "Zorvane ";
    door.session.writeBack.logoffOnExit = true;
    ASSERT_EQ(Write(), -1) << ErrorLog();

    // The call's 29 minutes count too, and the last date on is today, 22 December 2026.
    EXPECT_EQ(bbs.dir.Read("USERS.SYS"), LoggedOffAccount());
    // Nine characters and 119 blanks make 128 bytes: after a log-off nothing of the caller remains
    // in PCBOARD.SYS.
    EXPECT_EQ(bbs.dir.Read("PCBOARD.SYS"), "-1-1 0-1N" + std::string(119, ' '));
    const std::string log = bbs.dir.Read("main/CALLER2");
    const std::string before = test::PcboardFixture("pcboard_sys/CALLER2");
    // Four entries of 64 bytes are added. The size is asserted first because substr below would
    // throw if the log were too short; it picks the third new entry, at 2 * 64 = 128.
    ASSERT_EQ(log.size(), before.size() + 4 * 64);
    EXPECT_EQ(log.substr(before.size() + 128, 64),
              "12-22-26 (12:00) (2) ALICE WEAVER Off Normally                \r\n");
}

TEST_F(UsersSysTest, ACallerLogOutOfReachFailsOnlyAfterTheAccountIsWritten) {
    UseUsersSys("v1500");
    ASSERT_EQ(Read(), -1) << ErrorLog();
    PlaySession();
    door.session.writeBack.logoffOnExit = true;
    // PCBOARD.DAT's DOS path to a folder this system does not have.
    door.session.bbs.callerLogPath = bbs.dir.path() + "\\PCB\\MAIN\\CALLER";
    EXPECT_EQ(Write(), exitstatus::kDropFile) << "the fatal error report ends the program";

    // A position of 0 means that this entry opens the log, so no other error came before it.
    EXPECT_EQ(ErrorLog().find("Varnel: ERROR #  76  in Line 180  ON "), 0u) << ErrorLog();
    EXPECT_EQ(bbs.dir.Read("USERS.SYS"), LoggedOffAccount());
    EXPECT_EQ(bbs.dir.Read("PCBOARD.SYS"), "-1-1 0-1N" + std::string(119, ' '));
    EXPECT_EQ(bbs.dir.Read("main/USERS"), UsersFileAfterSession());
    // The three files above carry the finished session although the program ended with an error,
    // so they must be written before the caller log is opened.
    EXPECT_EQ(bbs.dir.Read("main/CALLER2"), test::PcboardFixture("pcboard_sys/CALLER2"));
}

TEST_F(UsersSysTest, LocalLogOffWritesNoCallerLog) {
    ASSERT_EQ(Read(), -1) << ErrorLog();
    PlaySession();
    // Set after Read, which fills the port fields. Local mode leaves out only the log entries:
    // PCBOARD.SYS still gets its log-off form.
    door.session.port.localMode = true;
    door.session.writeBack.logoffOnExit = true;
    ASSERT_EQ(Write(), -1) << ErrorLog();
    EXPECT_EQ(bbs.dir.Read("main/CALLER2"), test::PcboardFixture("pcboard_sys/CALLER2"));
    EXPECT_EQ(bbs.dir.Read("PCBOARD.SYS"), "-1-1 0-1N" + std::string(119, ' '));
}

TEST_F(UsersSysTest, MissingUsersSysIsReportedLocallyAtItsLocation) {
    std::filesystem::remove(bbs.dir.PathOf("USERS.SYS"));
    std::string shown;
    // Counted from the present clock time, so the row is copied 1000 ms into the report wherever
    // the clock already stands.
    clock.ScheduleAt(clock.MonotonicMs() + 1000, [&] { shown = ConsoleRow(19); });
    EXPECT_EQ(Read(), exitstatus::kDropFile);
    EXPECT_EQ(shown.substr(19, 27), "Error reading System File!!");
    const std::string log = ErrorLog();
    EXPECT_EQ(log.find("Varnel: ERROR #  53  in Line 110  ON "), 0u) << log;
    // The first line end is also the end of the text, so the log holds exactly one entry.
    EXPECT_EQ(log.find("\r\n"), log.size() - 2) << "one line";
}

TEST_F(UsersSysTest, APcboardSysThatIsMissingOrShortEndsTheProgramWithItsMessage) {
    for (bool missing : {true, false}) {
        if (missing) {
            std::filesystem::remove(bbs.dir.PathOf("PCBOARD.SYS"));
        } else {
            bbs.dir.Write("PCBOARD.SYS", test::PcboardFixture("pcboard_sys/short/PCBOARD.SYS"));
        }
        // Without this, the message of the first round would still be in row 1 and satisfy the
        // check of the second.
        console.Model().ClearWindow();
        const int64_t start = clock.MonotonicMs();
        EXPECT_EQ(Read(), exitstatus::kDropFile);
        EXPECT_NE(console.Model().RowText(1).find("Error reading PCBOARD.SYS"), std::string::npos)
            << console.Model().RowText(1);
        // The message is held for exactly four wait units of the test clock before the program
        // ends.
        EXPECT_EQ(clock.MonotonicMs() - start, WaitUnitsToMs(4));
        // Unlike a missing USERS.SYS, this failure is shown on the screen only and leaves no entry
        // in the error log.
        EXPECT_EQ(ErrorLog(), "");
        EXPECT_EQ(bbs.dir.Exists("PCBOARD.SYS"), !missing) << "never made by the door";
        // The version is still 0 because PCBOARD.SYS is read first and its failure ends the
        // program.
        EXPECT_EQ(door.session.bbs.usersSysVersion, 0) << "USERS.SYS is not read";
    }
}

TEST_F(UsersSysTest, UnreadableFilesFailAtTheirLocations) {
    const std::string dat = test::PcboardFixture("pcboard_sys/PCBOARD.DAT");
    // The two short files fail at different places. With 200 bytes even the 258-byte record is
    // incomplete, which gives location 110; 270 bytes are enough for that record but not for the
    // 285 of version 1500, which gives location 112.
    struct Case {
        const char* what;
        std::function<void()> damage;
        int number;
        int location;
    } cases[] = {
        {"PCBOARD.DAT missing", [&] { std::filesystem::remove(bbs.dir.PathOf("PCBOARD.DAT")); }, 53,
         60},
        {"users file missing", [&] { std::filesystem::remove(bbs.UsersPath()); }, 53, 100},
        {"USERS.SYS of 200 bytes", [&] { UseUsersSys("short"); }, 62, 110},
        {"USERS.SYS of version 1500 with 270 bytes", [&] { UseUsersSys("short1500"); }, 62, 112},
    };
    for (const Case& c : cases) {
        // Each round starts from intact files, as the case before may have removed or replaced
        // one. The damage must come after these three steps, or they would undo it.
        bbs.WritePcboardDat(dat);
        bbs.dir.Write("main/USERS", test::PcboardFixture("pcboard_sys/USERS"));
        UseUsersSys("v1499");
        c.damage();
        EXPECT_EQ(ReadFailure(), std::make_pair(c.number, c.location)) << c.what;
    }
}

TEST_F(UsersSysTest, AValueThatDoesNotFitLeavesEveryFileAsItWas) {
    UseUsersSys("v1500");
    ASSERT_EQ(Read(), -1) << ErrorLog();
    PlaySession();
    // One more than the single byte in the users file can hold. The two bytes in USERS.SYS would
    // take 256, yet that file must stay unchanged too, so the value has to be refused before any
    // file is replaced.
    door.session.account.securityLevel = 256;
    EXPECT_EQ(Write(), exitstatus::kDropFile);
    EXPECT_EQ(ErrorLog().find("Varnel: ERROR #  5  in Line 9924  ON "), 0u) << ErrorLog();
    EXPECT_EQ(bbs.dir.Read("USERS.SYS"), usersSys);
    EXPECT_EQ(bbs.dir.Read("PCBOARD.SYS"), test::PcboardFixture("pcboard_sys/PCBOARD.SYS"));
    EXPECT_EQ(bbs.dir.Read("main/USERS"), test::PcboardFixture("pcboard_sys/USERS"));
}

TEST_F(UsersSysTest, AUsersFileThatCannotBeWrittenLeavesTheDropFilesWhole) {
    ASSERT_EQ(Read(), -1) << ErrorLog();
    PlaySession();
    std::filesystem::remove_all(bbs.dir.PathOf("main"));
    // A plain file now has the folder's name, so main/USERS can neither be opened nor have its
    // folder made again.
    bbs.dir.Write("main", "a file where the users' folder was");
    EXPECT_EQ(Write(), exitstatus::kDropFile);
    EXPECT_EQ(ErrorLog().find("Varnel: ERROR #  76  in Line 9924  ON "), 0u) << ErrorLog();
    // Both drop files keep their old bytes, so the trouble with the users file has to come to
    // light before either of them is replaced.
    EXPECT_EQ(bbs.dir.Read("USERS.SYS"), usersSys);
    EXPECT_EQ(bbs.dir.Read("PCBOARD.SYS"), test::PcboardFixture("pcboard_sys/PCBOARD.SYS"));
}

}  // namespace
}  // namespace zorvane
