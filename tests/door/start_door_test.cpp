// Start-up: the system check, the configuration's door lines, the missing-configuration
// banner, a local session, and the steps that settle the session once the caller is known.
#include "door/start_door.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/os/exit_status.h"
#include "platform/os/failure.h"
#include "support/door_fixture.h"
#include "support/local_door_fixture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

// Start-up steps are run singly or through StartDoor, and checked by the session fields they fill,
// the console, the clock and the number of line openings. ReadDoorConfiguration takes the first
// four lines of the file into session.bbs and leaves the rest in door.config; SettleSession then
// goes by connectSpeed, which either makes the session local or opens the line. File names are
// relative, so the tests work inside a temporary directory, and inDir must stay below dir because
// its initializer reads dir.path().
class StartDoorTest : public test::DoorTest {
  protected:
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

TEST_F(StartDoorTest, OldSystemIsToldOnTheLocalScreenAndTheSessionEnds) {
    console.Write("left over");
    door.session.bbs.dropFileKind = dropkind::kGtUser;  // the exit has nothing to write back
    // The version is given as major and minor, here 2.11. A result of 0 means the check ended the
    // session with status 0, where -1 would mean that it returned.
    EXPECT_EQ(RunToEnd([&] { CheckSystemVersion(door, {2, 11}); }), 0);
    EXPECT_EQ(ConsoleRow(1).find_first_not_of(' '), std::string::npos) << "screen cleared";
    EXPECT_EQ(ConsoleRow(2).substr(0, 52), "This program requires the use of DOS 3.x and above!!");
    EXPECT_EQ(console.Model().TakeBells(), 2);
    // The fake clock starts at 0, so its reading is the whole length of the pause.
    EXPECT_EQ(clock.MonotonicMs(), WaitUnitsToMs(3));
    EXPECT_EQ(line->Opens(), 0);
}

TEST_F(StartDoorTest, SystemOfVersionThreeGoesOn) {
    // 3.0 is the lowest version that passes; the check then returns without a bell or a wait.
    EXPECT_EQ(RunToEnd([&] { CheckSystemVersion(door, {3, 0}); }), -1);
    EXPECT_EQ(console.Model().TakeBells(), 0);
    EXPECT_EQ(clock.MonotonicMs(), 0);
}

TEST_F(StartDoorTest, DoorLinesAreTrimmedAndTheRestIsLeftForTheGameSettings) {
    dir.Write("zorvane.cfg",
              "  c:\\bbs\\door.sys  \r\n  The Board \r\n Sam \r\n  Sysop  \r\n2\r\n");
    // Blanks around a line go, while the path keeps its case and backslashes. The SysOp's full
    // name is made from lines three and four with one space between: "Sam" and "Sysop" give "Sam
    // Sysop".
    ReadDoorConfiguration(door, "zorvane.cfg");
    const DoorSession& s = door.session;
    EXPECT_EQ(s.bbs.dropFilePath, "c:\\bbs\\door.sys") << "as configured";
    EXPECT_EQ(s.bbs.bbsName, "The Board");
    EXPECT_EQ(s.bbs.sysopFirstName, "Sam");
    EXPECT_EQ(s.bbs.sysopLastName, "Sysop");
    EXPECT_EQ(s.bbs.sysopName, "Sam Sysop");
    ASSERT_TRUE(door.config.has_value());
    // The index counts from zero: four lines are used up, so 4 points at the fifth line, the "2"
    // that the game settings read next.
    EXPECT_EQ(door.config->next, 4u);
    EXPECT_EQ(door.config->lines.at(4), "2");
}

struct ConfigFailureCase {
    std::string name;
    const char* content;  ///< null: no configuration file
    // The number the failure must carry: 53 when the file is missing, 62 when the lines run out.
    int number;
};

class ConfigFailureTable : public StartDoorTest,
                           public testing::WithParamInterface<ConfigFailureCase> {};

TEST_P(ConfigFailureTable, IsRaisedAtTheConfigurationsLocation) {
    // A null content writes nothing, and as the directory is new for each case, the file is then
    // really absent. With three lines the reading fails at the fourth, the SysOp's last name.
    if (GetParam().content) dir.Write("zorvane.cfg", GetParam().content);
    try {
        ReadDoorConfiguration(door, "zorvane.cfg");
        // Without this a call that returned normally would pass, since the checks stand only in
        // the handler.
        ADD_FAILURE() << "no failure raised";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.number, GetParam().number);
        EXPECT_EQ(failure.location, kConfigLocation);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigFailureTable,
    testing::Values(ConfigFailureCase{"Missing", nullptr, 53},
                    ConfigFailureCase{"ThreeLines", "door.sys\r\nThe Board\r\nSam\r\n", 62}),
    [](const testing::TestParamInfo<ConfigFailureCase>& info) { return info.param.name; });

struct PlaceholderCase {
    std::string name;
    // The configuration's first line before expansion; dropFilePath below is what must come out of
    // it.
    std::string firstLine;
    const char* pcbDrive;  ///< the environment's values; null when unset
    const char* pcbDir;
    const char* pcbNode;
    const char* wcNodeId;
    std::string dropFilePath;
};

class PlaceholderTable : public StartDoorTest,
                         public testing::WithParamInterface<PlaceholderCase> {};

TEST_P(PlaceholderTable, ExpandsTheDropFilePath) {
    const PlaceholderCase& c = GetParam();
    // All four variables are set or unset for every case, so values from the environment the tests
    // run in cannot change the result. The objects must live until the configuration has been
    // read.
    test::ScopedEnv drive("PCBDRIVE", c.pcbDrive), directory("PCBDIR", c.pcbDir),
        node("PCBNODE", c.pcbNode), nodeId("WCNODEID", c.wcNodeId);
    // The three further lines are the same in every case; without them the reading would fail with
    // 62 before the path could be checked.
    dir.Write("zorvane.cfg", c.firstLine + "\r\nThe Board\r\nSam\r\nSysop\r\n");
    ReadDoorConfiguration(door, "zorvane.cfg");
    EXPECT_EQ(door.session.bbs.dropFilePath, c.dropFilePath);
}

// An unset variable leaves nothing between its two backslashes, so "c:\\door.sys" has both. A
// placeholder is replaced once: with node 3 the second %PCBNODE% stays in the path. In the last
// case the names match in either case, and d:, \bbs and a2 go in unchanged, giving
// d:\bbs\nodea2\door.sys.
INSTANTIATE_TEST_SUITE_P(
    Paths, PlaceholderTable,
    testing::Values(PlaceholderCase{"Node", "c:\\pcb\\%PCBNODE%\\pcboard.sys", nullptr, nullptr,
                                    "3", nullptr, "c:\\pcb\\3\\pcboard.sys"},
                    PlaceholderCase{"OnlyTheFirstOccurrence", "%PCBNODE%\\%PCBNODE%\\door.sys",
                                    nullptr, nullptr, "3", nullptr, "3\\%PCBNODE%\\door.sys"},
                    PlaceholderCase{"UnsetGivesEmpty", "c:\\%PCBNODE%\\door.sys", nullptr, nullptr,
                                    nullptr, nullptr, "c:\\\\door.sys"},
                    PlaceholderCase{"AllFourKeepTheirOwnCase",
                                    "  %pcbdrive%%PCBDIR%\\node%wcnodeid%\\door.sys  ",
                                    "d:", "\\bbs", "9", "a2", "d:\\bbs\\nodea2\\door.sys"}),
    [](const testing::TestParamInfo<PlaceholderCase>& info) { return info.param.name; });

TEST_F(StartDoorTest, ShortConfigurationIsInputPastEndAtTheConfigurationsLocation) {
    dir.Write("zorvane.cfg", "door.sys\r\nThe Board\r\n");
    door.commandLine = "zorvane.cfg";
    // The same failure as in the table, now through StartDoor: it no longer reaches the test as an
    // exception but becomes an exit status, an entry in VARNEL.ERR in the working directory and a
    // message on row 20.
    EXPECT_EQ(RunToEnd([&] { StartDoor(door); }), exitstatus::kConfiguration);
    EXPECT_NE(dir.Read("VARNEL.ERR").find("ERROR #  62  in Line 10  ON "), std::string::npos);
    EXPECT_EQ(ConsoleRow(20).substr(19, 14), "Input Past End");
    // The configuration is read before the line is opened, so a caller's port is left alone when
    // it fails.
    EXPECT_EQ(line->Opens(), 0);
}

TEST_F(StartDoorTest, NoConfigurationNamedShowsTheBannerAndEnds) {
    // Blanks alone count as no configuration named.
    door.commandLine = "   ";
    EXPECT_EQ(RunToEnd([&] { StartDoor(door); }), exitstatus::kUsage);
    EXPECT_EQ(ConsoleRow(20).substr(19, 41), "No Configuration file has been specified!");
    int bannerCells = 0;
    for (int row = 8; row <= 15; ++row) {
        // The comparison adds 1 for a # and 0 for another character. The sum over rows 8 to 15
        // only needs to pass 60, so the shape of the letters may change a little without failing
        // the test.
        for (char ch : ConsoleRow(row)) bannerCells += ch == '#';
    }
    EXPECT_GT(bannerCells, 60) << "the ERROR! banner in # characters";
    EXPECT_EQ(clock.MonotonicMs(), WaitUnitsToMs(3));
    // This end is a matter of usage and leaves no entry in the error file, unlike a configuration
    // that cannot be read.
    EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
    EXPECT_EQ(line->Opens(), 0);
}

struct FirstNameCase {
    std::string userName;
    std::string firstName;  ///< as the drop file gave it
    std::string expected;
};

class FirstNameTable : public test::DoorTest, public testing::WithParamInterface<FirstNameCase> {};

// The first name is the part of the user name before its first space, "Sam" from "Sam Smith Jr". A
// user name without a space gives none, so the field stays empty, and a name from the drop file is
// kept.
TEST_P(FirstNameTable, ComesFromTheUserNameWhenNoneWasGiven) {
    // A local rate keeps SettleSession from opening the line, which these cases do not need.
    door.session.port.connectSpeed = "LOCAL";
    door.session.account.userName = GetParam().userName;
    door.session.account.firstName = GetParam().firstName;
    SettleSession(door);
    EXPECT_EQ(door.session.account.firstName, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, FirstNameTable,
                         testing::Values(FirstNameCase{"Sam Smith Jr", "", "Sam"},
                                         FirstNameCase{"Sam", "", ""},
                                         FirstNameCase{"Sam Smith", "Samuel", "Samuel"}));

TEST_F(StartDoorTest, LocalConnectSpeedMakesTheSessionLocalWithoutALine) {
    // Starts at the opposite value, so the 1 below can only come from SettleSession.
    door.session.port.localMode = 0;
    door.session.port.connectSpeed = "LOCAL";
    SettleSession(door);
    EXPECT_EQ(door.session.port.localMode, 1);
    EXPECT_EQ(line->Opens(), 0);
    EXPECT_FALSE(port.CarrierEventEnabled());
}

TEST_F(StartDoorTest, OtherConnectSpeedOpensTheLineAndTakesTheConsoleCursor) {
    door.session.port.localMode = 1;
    door.session.port.connectSpeed = "38400";
    // The session takes over the place where the console's cursor already stands, so both agree
    // from the first output on.
    console.Model().SetCursor(5, 7);
    SettleSession(door);
    EXPECT_EQ(door.session.port.localMode, 0);
    EXPECT_EQ(door.session.screen.cursorRow, 5);
    EXPECT_EQ(door.session.screen.cursorColumn, 7);
    EXPECT_EQ(line->Opens(), 1);
    EXPECT_TRUE(port.CarrierEventEnabled());
}

struct CarrierAtOpenCase {
    std::string name;
    i16 fossil;  ///< 1: a stream the BBS handed over (/FD); 0: a serial device
    bool carrier;
    bool told;
};

class CarrierAtOpenTable : public StartDoorTest,
                           public testing::WithParamInterface<CarrierAtOpenCase> {};

// The note begins with the name of the line, which is how the SysOp learns which device had no
// carrier.
constexpr char kNoCarrierNote[] =
    "memory line: no carrier (DCD is low); if the BBS hands the caller over on standard input "
    "and output, add /FD to the command line\n";

// A serial device without carrier at the start would end the call as a hang-up; the SysOp is
// told which device, and that a BBS that hands the caller over on standard I/O needs /FD. A
// stream without its caller is a hang-up and no more.
TEST_P(CarrierAtOpenTable, OnlyASerialLineWithoutCarrierIsNamedWithTheHintForFd) {
    door.session.port.connectSpeed = "38400";
    door.session.port.useFossil = GetParam().fossil;
    line->SetCarrier(GetParam().carrier);
    // The exit status is not checked: without carrier the session may end here, and the cases look
    // only at the opening and the note.
    RunToEnd([&] { SettleSession(door); });
    EXPECT_EQ(line->Opens(), 1);
    // Compared with told in both directions, so the note must also be absent for a serial line
    // with carrier and for a stream.
    EXPECT_EQ(SysopNotes().find(kNoCarrierNote) != std::string::npos, GetParam().told)
        << SysopNotes();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CarrierAtOpenTable,
    testing::Values(CarrierAtOpenCase{"SerialWithoutCarrier", 0, false, true},
                    CarrierAtOpenCase{"SerialWithCarrier", 0, true, false},
                    CarrierAtOpenCase{"StreamWithoutCarrier", 1, false, false}),
    [](const testing::TestParamInfo<CarrierAtOpenCase>& info) { return info.param.name; });

using LocalStartDoorTest = test::LocalDoorTest;

TEST_F(LocalStartDoorTest, SetsTheStartingAndLocalValuesAndOpensNoLine) {
    // Must come before StartDoor, which takes its times from this clock. Single digits in the
    // month, day, hour and minute show the padding in "030426" and "09:07".
    clock.SetWallClock({2026, 3, 4, 9, 7, 5});
    door->commandLine = "local /5 /fd";
    StartDoor(*door);
    const DoorSession& s = door->session;
    EXPECT_EQ(s.writeBack.sysopTimeAdjust, 0);
    EXPECT_EQ(s.screen.lineEndText, "\r\n");
    EXPECT_EQ(s.screen.escapeText, "\x1b");
    EXPECT_EQ(s.screen.spaceText, " ");
    EXPECT_EQ(s.screen.backspaceText, "\b");
    EXPECT_EQ(s.time.doorStartMinute, 9 * 60 + 7);
    // Seconds since midnight: 32,400 + 420 + 5 = 32,825, while the start and logon minutes are
    // 547.
    EXPECT_EQ(s.input.lastKeyTime, 9 * 3600 + 7 * 60 + 5);

    EXPECT_EQ(s.account.userName, "SysOp");
    EXPECT_EQ(s.account.firstName, "SysOp");
    EXPECT_EQ(s.account.minutesAtEntry, 999);
    EXPECT_EQ(s.account.timesOn, 1);
    EXPECT_EQ(s.bbs.bbsName, "Local");
    EXPECT_EQ(s.port.comPort, 1);
    EXPECT_EQ(s.bbs.nodeNumber, 1);
    EXPECT_EQ(s.screen.displayOn, -1);
    EXPECT_EQ(s.account.logonTime, "09:07");
    EXPECT_EQ(s.account.logonMinute, 9 * 60 + 7);
    EXPECT_EQ(s.account.lastCallDate, "030426");
    EXPECT_EQ(s.port.connectSpeed, "LOCAL");
    EXPECT_EQ(s.port.portSpeed, "LOCAL");
    EXPECT_EQ(s.screen.ansiActive, -1);
    EXPECT_EQ(s.screen.graphicsAllowed, -1);
    EXPECT_EQ(s.port.localMode, 1);
    EXPECT_EQ(s.bbs.dropFileKind, 0);

    EXPECT_EQ(s.port.irqNumber, 5) << "the switches are read before the line is cut";
    EXPECT_EQ(s.port.useFossil, 1);
    EXPECT_FALSE(door->config.has_value()) << "no configuration read";
    EXPECT_EQ(line->Opens(), 0);
    EXPECT_FALSE(port.CarrierEventEnabled());
}

}  // namespace
}  // namespace zorvane
