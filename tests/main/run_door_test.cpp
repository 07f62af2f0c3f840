// The main sequence run whole on fakes.
#include "main/run_door.h"

#include <gtest/gtest.h>

#include "platform/console/console_model.h"
#include "platform/os/exit_status.h"
#include "platform/os/failure.h"
#include "support/door_fixture.h"
#include "support/drop_file_samples.h"
#include "support/local_door_fixture.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

// A remote caller's DOOR.SYS beside the configuration.
class RunDoorTest : public test::DoorTest {
  protected:
    // Runs before each test body, so a configuration whose first line is door.sys finds the
    // caller's file in the working directory.
    void SetUp() override { dir.Write("door.sys", doorSys); }
    /// The DOOR.SYS as the exit writes it: the date with dashes, the minutes the time
    /// accounting left.
    std::string WrittenBack() const {
        // Takes the minutes from the session as it stands at the time of the call, so it is
        // meaningful only after RunToEnd has returned.
        return test::WithLine(test::WithLine(doorSys, 17, "12-20-26"), 19,
                              std::to_string(door.session.writeBack.minutesLeft));
    }
    const std::string doorSys = test::RemoteCallerDoorSys();
    TempDir dir;
    // Declared after `dir` because it is built from that folder's path. Members are destroyed in
    // reverse order, so this one goes before the folder does.
    test::ScopedWorkingDirectory inDir{dir.path()};
};

TEST_F(RunDoorTest, RemoteCallerWithoutAnsiOrRipIsToldSoOnTheLine) {
    // The configured name c:node2\door.sys has to lead to this file: the drive letter is dropped,
    // the backslash separates folders, and letter case does not matter.
    dir.Write("Node2/Door.Sys", doorSys);
    // Four lines are enough here, since the call ends at the terminal check before the game
    // settings are read. ConfigurationWithoutGameLinesReachesTheMainTrap shows what a short file
    // does to a caller who gets further.
    dir.Write("zorvane.cfg", "c:node2\\door.sys\r\nThe Board\r\nSam\r\nSysop\r\n");
    door.commandLine = "zorvane.cfg /FD";
    EXPECT_EQ(RunToEnd([&] { RunDoor(door); }), 0);
    const DoorSession& s = door.session;
    EXPECT_EQ(s.bbs.doorName, "Zorvane ");
    EXPECT_EQ(s.bbs.doorVersion, "1.10");
    EXPECT_EQ(s.input.inactivityLimit, 300);
    EXPECT_EQ(s.bbs.dropFilePath, "c:node2\\door.sys") << "as configured";
    // Joined with a blank from the configuration's third and fourth lines.
    EXPECT_EQ(s.bbs.sysopName, "Sam Sysop");
    EXPECT_EQ(s.account.userName, "Ann Lindqvist") << "the caller comes from the drop file";
    EXPECT_EQ(s.screen.ripProbeWanted, 1);
    EXPECT_EQ(line->LastRequest().fossil, true);
    EXPECT_EQ(line->LastRequest().port, 2) << "DOOR.SYS names COM2:";
    // The session keeps the DOS spelling, yet the exit must write to the file that was really
    // found and not create a second one beside it.
    EXPECT_EQ(dir.Read("Node2/Door.Sys"), WrittenBack())
        << "written back under its own name with the minutes left";
    EXPECT_TRUE(port.CarrierEventEnabled());
    EXPECT_NE(Sent().find("Zorvane requires ANSI or RIP to run properly."), std::string::npos);
    EXPECT_FALSE(port.IsOpen()) << "the port is closed on the way out";
}

TEST_F(RunDoorTest, CarrierLostBeforeTheFirstStepEndsTheCallAtTheNextStep) {
    dir.Write("zorvane.cfg", "door.sys\r\nThe Board\r\nSam\r\nSysop\r\n");
    door.commandLine = "zorvane.cfg";
    // Hung up before the run starts. Without /FD this is a serial line and the exit status reports
    // its failure; the next test does the same with /fd and ends with 0.
    line->HangUp();
    EXPECT_EQ(RunToEnd([&] { RunDoor(door); }), exitstatus::kCallerLine)
        << "a serial line without carrier at start is the line's failure";
    EXPECT_NE(SysopNotes().find("no carrier"), std::string::npos) << SysopNotes();
    EXPECT_NE(SysopNotes().find("/FD"), std::string::npos) << "the hint for a stdio BBS";
    EXPECT_TRUE(port.LossReported());
    EXPECT_EQ(ConsoleRow(2).find("requires ANSI"), std::string::npos)
        << "the call ended before the terminal check";
    EXPECT_EQ(dir.Read("door.sys"), WrittenBack())
        << "a lost carrier still writes the drop file back";
}

TEST_F(RunDoorTest, StreamThatCannotCarryBytesIsReportedOnTheConsole) {
    dir.Write("zorvane.cfg", "door.sys\r\nThe Board\r\nSam\r\nSysop\r\n");
    door.commandLine = "zorvane.cfg /fd";
    line->HangUp();
    // Keeps what the run prints on standard error out of the test's own output; the captured text
    // is dropped unread.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunToEnd([&] { RunDoor(door); }), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(ConsoleRow(10).find("Fossil driver not initialized!"), std::string::npos);
    // The clock is the fixture's, so 0 means that not even one wait was served for the message.
    EXPECT_EQ(clock.MonotonicMs(), 0) << "the caller has hung up: the pause ends at once";
}

TEST_F(RunDoorTest, SerialLineThatCannotBeOpenedIsNamedAndTheCallEnds) {
    dir.Write("zorvane.cfg", "door.sys\r\nThe Board\r\nSam\r\nSysop\r\n");
    door.commandLine = "zorvane.cfg";
    line->FailOpens("/dev/ttyS0: No such file or directory");
    EXPECT_EQ(RunToEnd([&] { RunDoor(door); }), exitstatus::kCallerLine);
    EXPECT_NE(SysopNotes().find("/dev/ttyS0: No such file or directory"), std::string::npos)
        << SysopNotes();
    bool named = false;
    // The message may stand on any of the 25 rows; the test fixes only that some row names the
    // device and the reason.
    for (int row = 1; row <= 25; ++row) {
        named = named || ConsoleRow(row).find("/dev/ttyS0: No such file") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the SysOp's console names the device and the reason";
    EXPECT_TRUE(port.LossReported());
    EXPECT_EQ(clock.MonotonicMs(), 0) << "no waiting on a dead node";
}

TEST_F(RunDoorTest, ConfigurationWithoutGameLinesReachesTheMainTrap) {
    // The file stops after its fifth line, the charge per try. Reading the next one, the
    // near-match minutes, runs past the end, which is error 62.
    dir.Write("zorvane.cfg", "door.sys\r\nThe Board\r\nSam\r\nSysop\r\n2\r\n");
    door.commandLine = "zorvane.cfg /FD";
    // Without this the call would end at the terminal check with exit code 0, as in the first
    // test, and never reach the game settings.
    door.session.screen.ansiActive =
        -1;  // an ANSI caller: the session goes on to the game settings
    clock.ScheduleAt(60000, [&] { line->Feed("\r"); });  // ENTER at the caller's error screen
    EXPECT_EQ(RunToEnd([&] { RunDoor(door); }), exitstatus::kConfiguration)
        << "the game lines are the configuration's";
    EXPECT_NE(Sent().find("Error 62:Input past end of file in Line #0"), std::string::npos)
        << "the caller is told";
    EXPECT_NE(dir.Read("VARNEL.ERR").find("ERROR #  62  in Line 0  ON "), std::string::npos)
        << "the game settings' failures carry location 0";
    EXPECT_EQ(Sent().find("Thank you for using"), std::string::npos) << "no orderly exit";
    EXPECT_FALSE(door.config) << "the configuration is closed";
    EXPECT_EQ(dir.Read("door.sys"), doorSys) << "nothing written back after a fatal error";
}

TEST_F(RunDoorTest, TitleQuestionUnansweredEndsTheCallWithoutGoodbye) {
    // A complete configuration: drop file, board, the SysOp's two names, charge 2, near-match
    // award 5, the prizes for Big-3, Big-4 and Big-5, and the winners file.
    dir.Write("zorvane.cfg",
              "door.sys\r\nThe Board\r\nSam\r\nSysop\r\n2\r\n5\r\nA\r\nB\r\nC\r\n"
              "winners.txt\r\n");
    door.commandLine = "zorvane.cfg /FD";
    door.session.screen.ansiActive = -1;  // an ANSI caller
    EXPECT_EQ(RunToEnd([&] { RunDoor(door); }), 0);
    // Replays the sent bytes through a terminal model, because the raw stream mixes text with
    // cursor movement and cannot tell which row the question ended up on.
    ConsoleModel callerScreen;
    callerScreen.Write(Sent());
    EXPECT_NE(callerScreen.RowText(23).find("Would you like instructions? (y/N)"),
              std::string::npos)
        << "the question was asked and is the last thing the caller sees";
    EXPECT_GT(clock.MonotonicMs(), 120000) << "after the question's time-out";
    EXPECT_EQ(Sent().find("Your Selection:"), std::string::npos) << "no selection screen";
    EXPECT_EQ(Sent().find("Thank you for using"), std::string::npos) << "no goodbye texts";
    // An unanswered question is still an orderly end for the drop file, unlike the fatal error in
    // the test before.
    EXPECT_EQ(dir.Read("door.sys"), WrittenBack()) << "the drop file is written back";
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(RunDoorTest, LocalSessionNeedsATerminal) {
    // This fixture attaches no SysOp terminal, so asking for a local session is refused as a usage
    // error. LocalRunDoorTest supplies the terminal.
    door.commandLine = "local";
    EXPECT_EQ(RunToEnd([&] { RunDoor(door); }), exitstatus::kUsage);
    EXPECT_NE(SysopNotes().find("needs a terminal"), std::string::npos) << SysopNotes();
}

// A local session on a SysOp terminal (one end of a pty).
class LocalRunDoorTest : public test::LocalDoorTest {
  protected:
    int Run() {
        return RunToEnd([&] { RunDoor(*door); });
    }
};

TEST_F(LocalRunDoorTest, RunsThroughToTheEndWithoutALine) {
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};  // the missing screens' notes go to its log
    // The door.sys named here is never created: a local session takes its name and its 999 minutes
    // from no drop file, as the checks below show.
    dir.Write("zorvane.cfg",
              "door.sys\r\nThe Board\r\nSam\r\nSysop\r\n2\r\n5\r\nA\r\nB\r\nC\r\nwin.txt\r\n");
    // The keys are queued before the run and wait there until the door asks for the configuration;
    // the carriage return ends the answer.
    keyboard.Type(dir.PathOf("zorvane.cfg") + "\r");  // the SysOp names the configuration
    EXPECT_EQ(Run(), 0);
    // The exit's text scrolls the door's rows (1-23) under the status rows, which stay put.
    std::string doorRows;
    // All the door's rows are joined because the scrolling moves the question away from row 23,
    // where it was asked.
    for (int row = 1; row <= 23; ++row) doorRows += console->Model().RowText(row);
    EXPECT_NE(doorRows.find("Would you like instructions? (y/N)"), std::string::npos)
        << "the title question went unanswered";
    EXPECT_NE(console->Model().RowText(25).find("HOME=Help"), std::string::npos);
    // 120 seconds for the question, after the 2 of the missing title screen's notice.
    EXPECT_EQ(clock.MonotonicMs() / 1000, 122) << "the question's time ran out";
    EXPECT_EQ(door->ChargePerTry, 2);
    EXPECT_EQ(door->WinnerLogPath, "win.txt");
    const DoorSession& s = door->session;
    EXPECT_EQ(s.port.localMode, 1);
    EXPECT_EQ(s.account.userName, "SysOp");
    EXPECT_EQ(s.account.minutesAtEntry, 999);
    EXPECT_EQ(s.screen.ansiActive, -1);
    EXPECT_EQ(door->AsciiScreens, 0);
    EXPECT_EQ(line->Opens(), 0) << "a local session opens no port";
}

TEST_F(LocalRunDoorTest, F8RecallsTheCallerBetweenSteps) {
    // F8 is already waiting when the run starts and no configuration is typed, so the recall has
    // to be noticed before the session needs one.
    keyboard.TypeExtended(scan::F8);
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(
        console->Model().RowText(1).find("The SysOp has requested that you return to the BBS."),
        std::string::npos);
    // Exactly one wait unit passes on the fake clock, so the recall ends the run without any of
    // the longer pauses or time-outs.
    EXPECT_EQ(clock.MonotonicMs(), WaitUnitsToMs(1));
}

}  // namespace
}  // namespace zorvane
