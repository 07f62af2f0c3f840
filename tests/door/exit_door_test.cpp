// The way out of a session: the modes, the goodbye texts for ANSI and plain callers, the
// log-off block with its hang-up and exit codes, the write-back error display, the log line
// of an error still being handled, and a local run from the command line.
#include "door/exit_door.h"

#include <gtest/gtest.h>

#include "dropfiles/user_info_kept.h"
#include "platform/os/exit_status.h"
#include "support/door_fixture.h"
#include "support/drop_file_samples.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

class ExitDoorTest : public test::DoorTest {
  protected:
    void SetUp() override {
        UseRemoteAnsiCaller();
        door.session.bbs.doorName = "Zorvane ";
        door.session.bbs.bbsName = "  The Hub  ";
        door.session.account.firstName = "Ann";
        // The door started at minute 0 of its clock; the caller logged on 12 minutes before.
        door.session.account.logonMinute = 1440 - 12;
        door.session.bbs.dropFileKind = dropkind::kDoorSys;
        door.session.bbs.dropFilePath = dropDir.PathOf("DROPFILE");  // the writers create it
    }
    int Exit(std::string_view mode) {
        return RunToEnd([&] { ExitDoor(door, mode); });
    }
    bool Caller(std::string_view text) const { return Sent().find(text) != std::string::npos; }
    TempDir dropDir;
};

TEST_F(ExitDoorTest, ModesAndTheirExitCodesByKind) {
    struct Case {
        const char* mode;
        i16 kind;
        bool goodbye;
        bool logoff;
        int code;
    } cases[] = {
        {"Y", dropkind::kDoorSys, true, false, 0},  {"y", dropkind::kDoorSys, true, false, 0},
        {"N", dropkind::kDoorSys, false, false, 0}, {"n", dropkind::kCallInfo, false, false, 0},
        {"G", dropkind::kDoorSys, false, true, 62}, {"g", dropkind::kGtUser, false, true, 62},
        {"G", dropkind::kCallInfo, false, true, 1}, {"G", dropkind::kUserInfo, false, true, 1},
        {"Y", dropkind::kGtUser, true, false, 0},
    };
    TempDir dir;  // the writers rebuild their drop file here
    test::ScopedWorkingDirectory here(dir.path());
    for (const Case& c : cases) {
        test::DoorTest::SetUp();
        SetUp();
        door.exitCode.reset();
        door.session.writeBack.logoffOnExit = false;
        line->ClearSent();
        door.session.bbs.dropFileKind = c.kind;
        door.session.bbs.dropFilePath = dir.PathOf("DROPFILE");
        EXPECT_EQ(Exit(c.mode), c.code) << c.mode << " kind " << c.kind;
        EXPECT_EQ(Caller("Thank you for using "), c.goodbye) << c.mode << " kind " << c.kind;
        EXPECT_EQ(Caller("Thanks for calling, Ann!"), c.logoff) << c.mode << " kind " << c.kind;
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST_F(ExitDoorTest, AnsiGoodbyeIsCentredWithTheNamesInTheirColours) {
    Exit("Y");
    // "Thank you for using Zorvane " is 28 characters: column (80 - 28) / 2 = 26.
    EXPECT_TRUE(
        Caller("\x1b[2;26f\x1b[1;33;40mThank you for using \x1b[0m\x1b[1;31;40mZorvane \x1b[0m"));
    // "Please wait while The Hub reloads." is 34 characters: column 23.
    EXPECT_TRUE(
        Caller("\x1b[4;23f\x1b[1;36;40mPlease wait while \x1b[0m\x1b[1;35;40mThe Hub\x1b[0m"));
    EXPECT_EQ(ConsoleRow(4).substr(22, 34), "Please wait while The Hub reloads.");
}

TEST_F(ExitDoorTest, PlainGoodbyeIsIndentedFromALengthCappedAt78) {
    door.session.screen.ansiActive = false;
    door.session.bbs.doorName = std::string(70, 'Z');
    Exit("Y");
    EXPECT_TRUE(Caller("\r\n Thank you for using " + std::string(70, 'Z') + "\r\n"))
        << "20 + 70 is capped at 78: an indent of one blank";
    EXPECT_TRUE(Caller("\r\n" + std::string(23, ' ') + "Please wait while The Hub reloads. \r\n"))
        << "the BBS name is trimmed: 27 + 7 = 34 gives 23 blanks";
}

TEST_F(ExitDoorTest, LogOffShowsMinutesAndThanksThenHangsUpTheModem) {
    EXPECT_EQ(Exit("G"), 62);
    EXPECT_TRUE(Caller("\x1b[1;36;40mMinutes Used: 12"));
    EXPECT_TRUE(Caller("\x1b[1;32;40mThanks for calling, Ann!"));
    EXPECT_EQ(line->DtrChanges(), (std::vector<bool>{false, true}));
    EXPECT_EQ(Sent().substr(Sent().size() - 6), "ATH1\r\n");
    EXPECT_EQ(clock.SleptMs(), 4 * WaitUnitsToMs(2)) << "four waits of two units";
    EXPECT_FALSE(port.CarrierEventEnabled()) << "the hang-up is not a carrier loss";
    EXPECT_EQ(test::LineCount(dropDir.Read("DROPFILE")), 32) << "DOOR.SYS written back";
}

TEST_F(ExitDoorTest, LogOffOfAUserInfoSessionMarksLine16AndNegativeMinutesKeepTheirSign) {
    door.session.bbs.dropFileKind = dropkind::kUserInfo;
    door.session.account.logonMinute = 1443;  // a logon minute past the day's end: -1443 + 1440
    EXPECT_EQ(Exit("G"), 1);
    EXPECT_EQ(door.session.kept.Of<UserInfoKept>().line16, "Y");
    EXPECT_EQ(test::LineOf(dropDir.Read("DROPFILE"), 16), "Y") << "set before the write";
    EXPECT_TRUE(Caller("Minutes Used:-3"));
}

TEST_F(ExitDoorTest, WithoutLogOffTheCallerStaysConnected) {
    Exit("N");
    EXPECT_TRUE(line->DtrChanges().empty());
    EXPECT_EQ(Sent(), "");
}

TEST_F(ExitDoorTest, KindWithoutAWriterShowsTheWriteErrorAndExitsAsADropFileFailure) {
    door.session.bbs.dropFileKind = 99;
    EXPECT_EQ(Exit("N"), exitstatus::kDropFile);
    EXPECT_EQ(ConsoleRow(20).substr(19, 27), "Error writing System File!!");
    EXPECT_NE(ConsoleRow(8).find('#'), std::string::npos) << "the ERROR! banner";
    EXPECT_EQ(clock.SleptMs(), WaitUnitsToMs(4));
}

TEST_F(ExitDoorTest, CommandLineLocalRunOnlySaysReturningToDos) {
    door.commandLine = "local";
    door.session.port.localMode = true;
    door.session.bbs.dropFileKind = 99;  // would show the write error if a drop file were written
    EXPECT_EQ(Exit("Y"), 0);
    EXPECT_EQ(ConsoleRow(1), std::string(80, ' '));
    EXPECT_EQ(ConsoleRow(2).substr(0, 20), "Returning you to DOS");
    EXPECT_EQ(Sent(), "");
}

TEST_F(ExitDoorTest, LocalAfterTheConfigurationPathStillWritesTheDropFileBack) {
    door.commandLine = "door.cfg LOCAL";  // start-up reads the drop file: not a local run
    door.session.bbs.dropFileKind = 99;
    EXPECT_EQ(Exit("N"), exitstatus::kDropFile);
    EXPECT_EQ(ConsoleRow(20).substr(19, 27), "Error writing System File!!")
        << "the write-back was attempted";
    EXPECT_EQ(ConsoleRow(2).find("Returning you to DOS"), std::string::npos);
}

TEST_F(ExitDoorTest, ErrorStillBeingHandledIsLoggedWithItsLine) {
    TempDir dir;
    test::ScopedWorkingDirectory here(dir.path());
    door.pendingError = Door::PendingError{62, 0};
    Exit("N");
    EXPECT_EQ(dir.Read("VARNEL.ERR"),
              "Varnel: ERROR #  62  AT LINE  0  ON 12-22-2026 AT 12:00:00\r\n");
}

}  // namespace
}  // namespace zorvane
