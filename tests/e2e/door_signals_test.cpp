// The real binary and the signals a BBS, a terminal or a fault may send it: those it has no use
// for change nothing, a crash puts both terminals back before the process dies, a file size
// limit fails a write instead of killing, and the caller's Ctrl-C is a key from the first
// moment. (SIGINT, SIGQUIT and the rest end the door as a hang-up: carrier_loss_test.cpp.)
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/drop_file_samples.h"
#include "support/pty_session.h"
#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::CallerLine;
using test::RemoteSession;

std::string SignalName(const testing::TestParamInfo<int>& info) {
    return sigabbrev_np(info.param);
}

// Raw for the door: no echo, no line editing, no signal keys.
bool Raw(const termios& modes) {
    return (modes.c_lflag & (ECHO | ICANON | ISIG)) == 0;
}

void ToSelection(RemoteSession& session) {
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions? (y/N)", 15s))
        << session.CallerScreenText();
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitForCallerRow(15, "minutes left) Your Selection:", 10s))
        << session.CallerScreenText();
}

class IgnoredSignal : public testing::TestWithParam<int> {};

TEST_P(IgnoredSignal, LeavesTheDoorPlaying) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kPty);
    ToSelection(session);
    session.SendSignal(GetParam());
    session.SendSignal(GetParam());
    EXPECT_EQ(session.WaitForExit(500ms), -1) << "the door is still running";
    session.CallerTypes("i");
    EXPECT_TRUE(session.WaitForCallerRow(1, "How to play the Zorvane lottery", 5s))
        << session.CallerScreenText();
    termios caller{};
    ASSERT_TRUE(session.CallerLineModes(caller));
    EXPECT_TRUE(Raw(caller));
    session.SendSignal(SIGHUP);
    EXPECT_EQ(session.WaitForExit(5s), 0);
}

INSTANTIATE_TEST_SUITE_P(RealBinary, IgnoredSignal,
                         testing::Values(SIGUSR1, SIGUSR2, SIGALRM, SIGWINCH, SIGXFSZ), SignalName);

class CrashSignal : public testing::TestWithParam<int> {};

TEST_P(CrashSignal, PutsBothTerminalsBackBeforeTheProcessDies) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kPty);
    ToSelection(session);
    termios caller{};
    ASSERT_TRUE(session.CallerLineModes(caller));
    ASSERT_TRUE(Raw(caller));
    ASSERT_FALSE(session.Sysop().TerminalInNormalMode());

    session.SendSignal(GetParam());
    EXPECT_EQ(session.WaitForExit(5s), 128 + GetParam()) << "the process dies of the signal";
    EXPECT_TRUE(session.Sysop().TerminalInNormalMode()) << "the SysOp's terminal";
    ASSERT_TRUE(session.CallerLineModes(caller));
    EXPECT_FALSE(Raw(caller));
    EXPECT_EQ(caller.c_lflag & (ECHO | ICANON | ISIG), tcflag_t{ECHO | ICANON | ISIG})
        << "the caller's pty has its modes of before the door";
}

INSTANTIATE_TEST_SUITE_P(RealBinary, CrashSignal, testing::Values(SIGSEGV, SIGABRT), SignalName);

// The door as a BBS runs it on a pty that is the caller's line and its controlling terminal:
// while that pty is cooked, a Ctrl-C on it is a SIGINT for the door.
TEST(CallerCtrlC, TypedTheMomentTheDoorStartsIsAKey) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::PtySession door(ZORVANE_BINARY, {"zorvane.cfg", "/FD"}, dir.path());
    door.AnswerQueries();
    termios modes{};
    ASSERT_TRUE(door.WaitUntil([&] { return door.Modes(modes) && Raw(modes); }, 5s));
    door.Type("\x03");  // at once: the door has not even read its configuration yet
    ASSERT_TRUE(door.WaitForRowContaining(23, "Would you like instructions? (y/N)", 15s));
    door.Type("n");
    EXPECT_TRUE(door.WaitForRowContaining(15, "minutes left) Your Selection:", 10s));
    kill(door.Pid(), SIGHUP);
    EXPECT_EQ(door.WaitForExit(5s), 0);
}

// Raw from the very start, not from the opening of the line: with its drop file missing the
// door never opens the line, shows its error for some seconds and ends. A Ctrl-C meanwhile is
// still a key (a SIGINT would end those seconds at once), and the pty gets its modes back.
TEST(CallerCtrlC, IsAKeyEvenBeforeTheLineIsOpened) {
    TempDir dir;
    test::PlaceSamples(dir, "door.sys");  // the configuration names a drop file not there
    test::PtySession door(ZORVANE_BINARY, {"zorvane.cfg", "/FD"}, dir.path());
    termios modes{};
    ASSERT_TRUE(door.WaitUntil([&] { return door.Modes(modes) && Raw(modes); }, 5s));
    door.Type("\x03");
    EXPECT_EQ(door.WaitForExit(1s), -1) << "the door's own wait goes on";
    EXPECT_NE(door.WaitForExit(15s), -1);
    EXPECT_TRUE(door.TerminalInNormalMode()) << "the BBS's modes are back at the end";
}

// A SysOp's `ulimit -f` below the size zorvane.log has grown to: the first note the door logs
// (its title screen is missing) cannot be written, and the door says so instead of dying of
// SIGXFSZ; the call goes on and the drop file is written back.
TEST(FileSizeLimit, ALogGrownPastItFailsItsWriteAndTheCallGoesOn) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    unlink(dir.PathOf("Zorvane.ans").c_str());
    const std::string grownLog(64 * 1024, 'x');
    dir.Write("zorvane.log", grownLog);
    dir.Write("limited",
              std::string("#!/bin/sh\nulimit -f 16\nexec '") + ZORVANE_BINARY + "' \"$@\"\n");
    chmod(dir.PathOf("limited").c_str(), 0755);
    test::DoorStart start;
    start.binary = dir.PathOf("limited");
    start.standardError = test::ErrorStream::kFile;
    start.errorFile = dir.PathOf("errors");
    RemoteSession session(dir, CallerLine::kPty, start);

    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions? (y/N)", 15s))
        << session.CallerScreenText();
    EXPECT_NE(session.CallerReceived().find("File not found!"), std::string::npos);
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(5s), 0) << "ended as on a hang-up, not killed by the limit";
    EXPECT_EQ(dir.Read("zorvane.log"), grownLog) << "the note could not be added";
    EXPECT_NE(dir.Read("errors").find("zorvane.log: File too large"), std::string::npos)
        << dir.Read("errors");
    // Written back: the date of this call in place of the last one's.
    const std::string written = dir.Read("door.sys");
    EXPECT_NE(test::LineOf(written, 17), test::LineOf(test::RemoteCallerDoorSys(), 17)) << written;
    EXPECT_EQ(test::LineOf(written, 10), "Ann Lindqvist");
}

}  // namespace
}  // namespace zorvane
