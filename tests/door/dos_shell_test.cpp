// The SysOp's shell: the caller is told and waits, then gets the screen and the answer back.
#include "door/dos_shell.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include "display/output_engine.h"
#include "door/continue_prompts.h"
#include "door/input.h"
#include "main/session_handlers.h"
#include "platform/console/keyboard.h"
#include "platform/console/sysop_terminal.h"
#include "support/caller_screen.h"
#include "support/door_fixture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using test::CallerScreen;
using test::DoorRows;

// Follows a SysOp's visit to the shell from the caller's side and from the SysOp's. The caller is
// told, answers a continue prompt when the SysOp is back, and then gets the former screen and the
// half-typed answer again. Most tests work on the simulated clock and console, with F5 pressed
// during a prompt or RunDosShell called directly. The last one starts a real script on a
// pseudo-terminal to see that it runs and which descriptors it inherits.
class DosShellTest : public test::DoorTest {
  protected:
    void SetUp() override { UseRemoteAnsiCaller(); }
    ConsoleModel Caller() const { return CallerScreen(Sent()); }
};

TEST_F(DosShellTest, CallerIsToldAndGetsTheScreenAndTheAnswerBack) {
    ShowText(door, "Pick three digits", {.fg = 14, .bg = 1, .row = 5, .col = 10});
    // Waiting before the prompt opens, so "ab" is already echoed when F5 arrives at 1 s and the
    // shell interrupts a half-typed answer.
    line->Feed("ab");
    ConsoleModel before, atPrompt, after;
    clock.ScheduleAt(1000, [&] {
        before = Caller();
        keyboard.TypeExtended(scan::F5);
    });
    // The shell has finished by now and its continue prompt is showing. The snapshot precedes the
    // ENTER, which brings the game screen back.
    clock.ScheduleAt(2000, [&] {
        atPrompt = Caller();
        line->Feed("\r");
    });
    clock.ScheduleAt(3000, [&] {
        // Taken before the c is fed, as its echo would make the screen differ from the one before
        // the shell.
        after = Caller();
        line->Feed("c\r");
    });
    EXPECT_EQ(RunToEnd([&] {
                  GetInput(door, {.maxLength = 10,
                                  .echoFg = 14,
                                  .prompt = "Word? ",
                                  .promptFg = 11,
                                  .row = 8,
                                  .col = 1,
                                  .echo = true});
              }),
              -1);

    EXPECT_NE(Sent().find("\x1b[1;31;40mSysop has exited to DOS ..."), std::string::npos);
    EXPECT_EQ(atPrompt.RowText(3).find("I'm back. Thanks for waiting!"), 24u) << "centred";
    // The text found at index 24 begins in column 25, because the string counts from 0 and the
    // model from 1.
    EXPECT_EQ(atPrompt.At(3, 25).attr, 0x0B);
    EXPECT_NE(atPrompt.RowText(23).find("Press (ENTER) to Continue"), std::string::npos);
    EXPECT_EQ(DoorRows(after), DoorRows(before));
    EXPECT_EQ(after.CursorRow(), 8);
    // Six columns of prompt and two letters put the cursor in column 9.
    EXPECT_EQ(after.CursorColumn(), 9) << "after \"Word? ab\"";
    EXPECT_EQ(door.session.input.lastKeys, "abc");
    EXPECT_EQ(console.Model().WindowBottom(), 23) << "rows 24 and 25 are the status line's again";
}

TEST_F(DosShellTest, ContinuePromptInterruptedByTheShellStillEndsWithoutALineEnd) {
    size_t sentBeforeEnter = 0;
    clock.ScheduleAt(1000, [&] { keyboard.TypeExtended(scan::F5); });
    clock.ScheduleAt(2000, [&] { line->Feed("\r"); });  // the shell's own continue prompt
    clock.ScheduleAt(3000, [&] {
        sentBeforeEnter = Sent().size();
        line->Feed("\r");  // the interrupted prompt's
    });
    EXPECT_EQ(RunToEnd([&] { PressEnter(door); }), -1);
    // Proves that the scheduled step ran. With 0 the search below would start at the first byte
    // sent instead of after the shell's own output.
    EXPECT_NE(sentBeforeEnter, 0u);
    EXPECT_EQ(Sent().find("\r\n", sentBeforeEnter), std::string::npos);
}

TEST_F(DosShellTest, WithTheDisplayOffTheCallersScreenStillComesBack) {
    door.session.screen.displayOn = 0;
    ShowText(door, "Pick three digits", {.fg = 14, .bg = 1, .row = 5, .col = 10});
    // Taken from the sent bytes, which do not depend on the SysOp's display being on.
    const ConsoleModel before = Caller();
    // Answers the shell's continue prompt in advance; RunDosShell is called directly here, with no
    // step scheduled to do it.
    line->Feed("\r");
    RunDosShell(door);
    EXPECT_EQ(DoorRows(Caller()), DoorRows(before)) << "replayed from the model, not blank";
    EXPECT_EQ(DoorRows(console.Model()), DoorRows(before)) << "the model mirrors the replay";
    EXPECT_EQ(console.Model().WindowBottom(), 23);
    EXPECT_EQ(ConsoleRow(24), std::string(80, ' ')) << "no status rows drawn";
    EXPECT_EQ(door.session.screen.displayOn, 0);
    EXPECT_FALSE(console.Shown());
    EXPECT_NE(Sent().find("I'm back. Thanks for waiting!"), std::string::npos)
        << "the caller is told as ever";
}

TEST_F(DosShellTest, ShellRunsOnTheSysopTerminal) {
    int master = -1;
    int slave = -1;
    // A shell needs a real terminal. The slave end plays the SysOp's terminal and the master stays
    // open until the shell is done.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // A descriptor the door holds without close-on-exec, as the BBS's caller line can be.
    int held[2] = {-1, -1};
    // pipe() sets no close-on-exec flag, so a child process would inherit both ends unless they
    // are closed on the way to the shell.
    ASSERT_EQ(pipe(held), 0);
    TempDir dir;
    // The script leaves its findings in two files: "ran" shows that it was started, and "held"
    // says whether the pipe's read end exists among its own descriptors under /proc/$$/fd.
    dir.Write("shell.sh", "#!/bin/sh\necho ran > '" + dir.PathOf("ran") + "'\n" +
                              "if [ -e /proc/$$/fd/" + std::to_string(held[0]) +
                              " ]; then echo open; else echo closed; fi > '" + dir.PathOf("held") +
                              "'\n");
    // Without the execute permission the script could not be started as a program.
    chmod(dir.PathOf("shell.sh").c_str(), 0755);
    test::ScopedEnv shell("SHELL", dir.PathOf("shell.sh").c_str());
    {
        // The inner block ends the door, the console and the terminal before the slave descriptor
        // is closed. The console holds a pointer to the terminal, so the terminal is declared
        // first and destroyed last.
        SysopTerminal terminal(slave, false);
        LocalConsole drawn(&terminal);
        Door shellDoor(Platform{clock, port, drawn, keyboard, random});
        InstallSessionHandlers(shellDoor);
        // Takes over the remote ANSI caller prepared by the fixture. lastKeys is set after the
        // copy, which would otherwise overwrite it.
        shellDoor.session = door.session;
        shellDoor.session.input.lastKeys = "42";
        // shellDoor uses the fixture's port, so a key fed to this line reaches its continue prompt
        // and its output appears in Sent().
        line->Feed("\r");
        RunDosShell(shellDoor);
        EXPECT_EQ(shellDoor.session.input.lastKeys, "42");
    }
    close(master);
    close(slave);
    close(held[0]);
    close(held[1]);
    EXPECT_EQ(dir.Read("ran"), "ran\n");
    EXPECT_EQ(dir.Read("held"), "closed\n") << "the shell gets only the SysOp's terminal";
    EXPECT_NE(Sent().find("I'm back. Thanks for waiting!"), std::string::npos);
}

}  // namespace
}  // namespace zorvane
