// The real binary started on a DOOR32.SYS, without /FD: a local session at the SysOp's
// console (comm type 0; with /FD a caller on standard I/O, without a terminal a refusal), a telnet
// caller on the door's standard input and output (handle -1) or on a socket the door inherits under
// the number the file names, the file a Linux BBS wrote, and the damaged files. The file is never
// written: it is byte for byte as the BBS left it after every session.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>

#include "platform/os/exit_status.h"
#include "support/drop_file_samples.h"
#include "support/local_game.h"
#include "support/pty_session.h"
#include "support/quick_waits.h"
#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::CallerHandover;
using test::CallerLine;
using test::Door32Sys;
using test::ScreenText;

// The minutes of the selection prompt on `row15`, -1 when it is not there.
int MinutesInPrompt(const std::string& row15) {
    // The regex is static, so it is built on the first call only. It takes "minute" as well as
    // "minutes", so the prompt still matches when one minute is left. "(45 minutes left) Your
    // Selection:" gives 45.
    static const std::regex kPrompt("\\(([0-9]+) minutes? left\\) Your Selection:");
    std::smatch match;
    // The pattern holds digits without a sign, so a match is zero or more and cannot be mistaken
    // for -1. The tests poll on that with ">= 0", which still accepts a prompt showing 0 minutes.
    if (!std::regex_search(row15, match, kPrompt)) return -1;
    return std::stoi(match.str(1));
}

// The minutes shown against what the file gave: a minute boundary may pass while the test runs.
void ExpectMinutesNear(int shown, int fromFile) {
    // Only one minute of drift is allowed, and only downwards: for 45 from the file, 45 and 44
    // pass, 46 and 43 fail.
    EXPECT_TRUE(shown == fromFile || shown == fromFile - 1) << shown << " for " << fromFile;
}

TEST(Door32Session, CommTypeZeroPlaysAtTheSysopsConsole) {
    // Declared before the session and so destroyed after it: the folder outlives the door that
    // runs in it.
    TempDir dir;
    const std::string door32 = Door32Sys("0", "0");
    dir.Write("node7/door32.sys", door32);
    // The configuration names the file with a backslash and in capitals, while the disk has
    // node7/door32.sys. The session starts only if the door resolves both differences.
    test::PlaceSamples(dir, "node7\\DOOR32.SYS");

    test::PtySession session(ZORVANE_BINARY, {"zorvane.cfg"}, dir.path());
    // ASSERT rather than EXPECT, because the keys typed below mean something only once this
    // question is on the screen.
    ASSERT_TRUE(session.WaitForRowContaining(23, "Would you like instructions? (y/N)", 10s))
        << ScreenText(session);
    session.Type("n");
    ASSERT_TRUE(test::WaitForSelectionPrompt(session)) << ScreenText(session);
    ExpectMinutesNear(test::MinutesInSelectionPrompt(session), 45);
    // The first 24 characters are the node, LOCAL where a remote caller has the speed, and the
    // name. The blank at the end is part of the check: the name must stop there.
    EXPECT_EQ(session.Row(24).substr(0, 24), "7 (LOCAL) Ann Lindqvist ") << ScreenText(session);
    session.Type("e");
    EXPECT_EQ(session.WaitForExit(15s), 0) << ScreenText(session);
    EXPECT_TRUE(session.TerminalInNormalMode());
    // Read only after the exit, when the door can no longer touch the file. VARNEL.ERR is where a
    // run-time error is logged, so its absence means that none was met on the way.
    EXPECT_EQ(dir.Read("node7/door32.sys"), door32);
    EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
}

// One way for a caller to reach the door. The handover and the handle must agree: "-1" goes with
// the standard streams, the descriptor's own number with an inherited one. A mismatch would send
// the door to a line the test does not serve.
struct RemoteCase {
    const char* name;
    CallerLine line;
    CallerHandover handover;
    std::string handle;  ///< line 2 of the DOOR32.SYS
};

class Door32Remote : public testing::TestWithParam<RemoteCase> {};

TEST_P(Door32Remote, TelnetCallerPlaysOnTheLineTheFileNames) {
    const RemoteCase& c = GetParam();
    TempDir dir;
    // Comm type 2 is telnet. The handle is the only part of the file that differs between the
    // cases, so the screens expected below are the same for all of them.
    const std::string door32 = Door32Sys("2", c.handle);
    dir.Write("door32.sys", door32);
    test::PlaceSamples(dir, "door32.sys");

    test::RemoteSession session(dir, c.line, c.handover);
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", 15s))
        << session.CallerScreenText() << session.SysopScreenText();
    session.CallerTypes("n");
    // Polls until the whole prompt can be parsed, not just until something is on row 15. A row
    // drawn halfway gives -1 and the wait goes on.
    ASSERT_TRUE(session.WaitUntil([&] { return MinutesInPrompt(session.CallerRow(15)) >= 0; }, 10s))
        << session.CallerScreenText();
    ExpectMinutesNear(MinutesInPrompt(session.CallerRow(15)), 45);
    // The SysOp watches the same screen, with the caller on the status line.
    EXPECT_TRUE(session.WaitForSysopRow(15, "Your Selection:", 5s)) << session.SysopScreenText();
    // The same 24 characters as at the console, with the speed 38400 in place of LOCAL.
    EXPECT_EQ(session.SysopRow(24).substr(0, 24), "7 (38400) Ann Lindqvist ")
        << session.SysopScreenText();
    EXPECT_EQ(session.CallerRow(24).find("Ann Lindqvist"), std::string::npos)
        << "the status line stays on the SysOp's side";
    session.CallerTypes("e");
    // The exit is awaited before the farewell and the file are looked at, so both are checked in
    // their final state.
    EXPECT_EQ(session.WaitForExit(15s), 0) << session.CallerScreenText();
    EXPECT_NE(session.CallerScreenText().find("Thank you for using Zorvane"), std::string::npos)
        << session.CallerScreenText();
    EXPECT_EQ(dir.Read("door32.sys"), door32) << "nothing written back";
    EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
}

INSTANTIATE_TEST_SUITE_P(Lines, Door32Remote,
                         testing::Values(RemoteCase{"SocketOnStandardStreams", CallerLine::kSocket,
                                                    CallerHandover::kStandardStreams, "-1"},
                                         RemoteCase{"PtyOnStandardStreams", CallerLine::kPty,
                                                    CallerHandover::kStandardStreams, "-1"},
                                         RemoteCase{"InheritedSocket", CallerLine::kSocket,
                                                    CallerHandover::kInheritedDescriptor,
                                                    std::to_string(test::kInheritedCallerFd)}),
                         [](const testing::TestParamInfo<RemoteCase>& info) {
                             // The name becomes the end of the test's full name, as in
                             // Lines/Door32Remote.TelnetCallerPlaysOnTheLineTheFileNames/InheritedSocket.
                             // GoogleTest needs it unique and made of letters, digits and
                             // underscores only.
                             return info.param.name;
                         });

TEST(Door32Session, FileOfALinuxBbsIsTheCallerOfItsDoorSys) {
    // ENiGMA's file: telnet, handle -1, 546 minutes, security 100, ANSI, node 1; its DOOR.SYS
    // names the same caller (Test User, security 100, node 1, GR).
    TempDir dir;
    const std::string door32 = test::DropFileFixture("door32_sys/enigma/door32.sys");
    dir.Write("drop/node1/door32.sys", door32);
    // A second drop file in the same folder, for the same caller. Only door32.sys is configured,
    // and the comparison at the end shows that this one was left alone.
    dir.Write("drop/node1/DOOR.SYS", test::DropFileFixture("door32_sys/enigma/DOOR.SYS"));
    test::PlaceSamples(dir, "drop/node1/door32.sys");

    test::RemoteSession session(dir, CallerLine::kPty, CallerHandover::kStandardStreams);
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", 15s))
        << session.CallerScreenText();
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitUntil([&] { return MinutesInPrompt(session.CallerRow(15)) >= 0; }, 10s))
        << session.CallerScreenText();
    ExpectMinutesNear(MinutesInPrompt(session.CallerRow(15)), 546);
    // The SysOp's screen is a separate terminal and may lag behind the caller's, so it gets its
    // own wait before its status rows are read.
    ASSERT_TRUE(session.WaitForSysopRow(15, "Your Selection:", 5s)) << session.SysopScreenText();
    EXPECT_EQ(session.SysopRow(24).substr(0, 21), "1 (115200) Test User ") << "node and name";
    // Offset 14 counts from zero, so this is columns 15 to 26. The two blanks after 100 are
    // compared too, so a longer number beginning with 100 would fail.
    EXPECT_EQ(session.SysopRow(25).substr(14, 12), "Sec(0)=100  ") << session.SysopScreenText();
    // Matches a full colour sequence such as ESC[1;33;44m. Foreground 37 is left out, so plain
    // white on black, ESC[0;37;40m, does not count as colour. The search runs over the raw bytes,
    // since the screen's text no longer holds the sequences.
    static const std::regex kColour("\x1b\\[[01];3[0-6];4[0-7]m");
    EXPECT_TRUE(std::regex_search(session.CallerReceived(), kColour)) << "the caller gets colour";
    session.CallerTypes("e");
    EXPECT_EQ(session.WaitForExit(15s), 0) << session.CallerScreenText();
    EXPECT_EQ(dir.Read("drop/node1/door32.sys"), door32);
    EXPECT_EQ(dir.Read("drop/node1/DOOR.SYS"), test::DropFileFixture("door32_sys/enigma/DOOR.SYS"))
        << "the DOOR.SYS beside it is not the session's file";
}

TEST(Door32Session, CallersPtyThatIsAlsoTheControllingTerminalShowsOnlyTheDoor) {
    // As ENiGMA starts a door: the caller's pty is the door's standard streams and its
    // controlling terminal. The SysOp's console must not draw on it.
    TempDir dir;
    const std::string door32 = test::DropFileFixture("door32_sys/enigma/door32.sys");
    dir.Write("door32.sys", door32);
    test::PlaceSamples(dir, "door32.sys");

    // The shortened pauses need both the test build and these settings; the installed program
    // keeps its pauses whatever its environment says.
    test::PtySession caller(test::kQuickWaitsBinary, {"zorvane.cfg"}, dir.path(),
                            test::QuickWaits());
    // This caller's terminal does not answer the ANSI probe, so the door says why it ends.
    EXPECT_EQ(caller.WaitForExit(15s), 0) << ScreenText(caller);
    EXPECT_TRUE(test::ScreenContains(caller, "Zorvane requires ANSI or RIP to run properly."))
        << ScreenText(caller);
    // The name and "Sec(0)=" are what the SysOp's status rows 24 and 25 show for this same file in
    // the test above. Neither may turn up on the caller's pty.
    EXPECT_FALSE(test::ScreenContains(caller, "Test User")) << ScreenText(caller);
    EXPECT_FALSE(test::ScreenContains(caller, "Sec(0)=")) << ScreenText(caller);
    EXPECT_TRUE(caller.TerminalInNormalMode());
    EXPECT_EQ(dir.Read("door32.sys"), door32);
}

// As WWIV on Linux runs a door: comm type 0 for every caller, who is on the door's standard
// input and output, no terminal for the SysOp, "/FD" on the command line.
test::DoorStart WwivStart() {
    // The errorFile is left unset because its path depends on the test's own temporary folder.
    // Each test fills it in before starting the session.
    return test::DoorStart{
        .extraArguments = {"/FD"}, .standardError = test::ErrorStream::kFile, .headless = true};
}

TEST(Door32Session, CommTypeZeroWithFdPlaysAGameOnTheStandardStreams) {
    TempDir dir;
    const std::string door32 = Door32Sys("0", "0");
    dir.Write("door32.sys", door32);
    test::PlaceSamples(dir, "door32.sys");
    test::DoorStart start = WwivStart();
    start.errorFile = dir.PathOf("stderr.txt");

    test::RemoteSession session(dir, CallerLine::kPty, CallerHandover::kStandardStreams, start);
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", 15s))
        << session.CallerScreenText();
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitUntil([&] { return MinutesInPrompt(session.CallerRow(15)) >= 0; }, 10s))
        << session.CallerScreenText();
    const int before = MinutesInPrompt(session.CallerRow(15));
    ExpectMinutesNear(before, 45);
    session.CallerTypes("3");
    ASSERT_TRUE(session.WaitForCallerRow(10, "Please enter Pick #1:", 10s))
        << session.CallerScreenText();
    // The three digits go without ENTER: the question whether they are correct follows the third
    // one directly.
    session.CallerTypes("123");
    ASSERT_TRUE(session.WaitForCallerRow(15, "Are these correct? (Y/n)", 10s))
        << session.CallerScreenText();
    session.CallerTypes("y");
    ASSERT_TRUE(session.WaitForCallerRow(12, "Press (ENTER) to Continue", 10s))
        << session.CallerScreenText();
    session.CallerTypes("\r");
    // The same words as the prompt before, but on row 23 instead of 12. The row number keeps the
    // wait from being satisfied by the earlier prompt.
    ASSERT_TRUE(session.WaitForCallerRow(23, "Press (ENTER) to Continue", 15s))
        << session.CallerScreenText();
    session.CallerTypes("\r");
    // Only the prompt's return is checked, not its number: a play costs 2 minutes and a NearMatch
    // gives 5 back, so 45 may have become 43 or 48.
    ASSERT_TRUE(session.WaitUntil([&] { return MinutesInPrompt(session.CallerRow(15)) >= 0; }, 10s))
        << session.CallerScreenText();
    session.CallerTypes("e");
    EXPECT_EQ(session.WaitForExit(15s), 0) << session.CallerScreenText();
    EXPECT_NE(session.CallerScreenText().find("Thank you for using Zorvane"), std::string::npos)
        << session.CallerScreenText();
    EXPECT_EQ(dir.Read("stderr.txt"), "");
    EXPECT_EQ(dir.Read("door32.sys"), door32);
}

TEST(Door32Session, CommTypeZeroWithoutFdAndNoTerminalIsRefusedByName) {
    TempDir dir;
    const std::string door32 = Door32Sys("0", "0");
    dir.Write("door32.sys", door32);
    test::PlaceSamples(dir, "door32.sys");
    test::DoorStart start = WwivStart();
    // Everything else stays as WWIV starts the door, still without a terminal for the SysOp. The
    // missing /FD alone turns a playable call into a refusal.
    start.extraArguments.clear();
    start.errorFile = dir.PathOf("stderr.txt");

    test::RemoteSession session(dir, CallerLine::kPty, CallerHandover::kStandardStreams, start);
    EXPECT_EQ(session.WaitForExit(10s), exitstatus::kUsage) << session.CallerScreenText();
    // The same words are expected twice: at the very start of standard error, after "zorvane: "
    // (rfind with position 0 looks nowhere else), and anywhere in zorvane.log.
    const std::string note =
        "the drop file names a local session and the door has no terminal to play it on; if "
        "the BBS hands the caller over on standard input and output, add /FD to the command "
        "line";
    // The usage follows, which names /FD.
    EXPECT_EQ(dir.Read("stderr.txt").rfind("zorvane: " + note + "\nUsage: ", 0), 0u)
        << dir.Read("stderr.txt");
    EXPECT_NE(dir.Read("zorvane.log").find(note), std::string::npos) << dir.Read("zorvane.log");
    EXPECT_EQ(session.CallerReceived(), "") << "no local session runs unseen";
    EXPECT_EQ(dir.Read("door32.sys"), door32);
}

TEST(Door32Session, HandleOfNoOpenDescriptorIsAnUnopenableLineNamed) {
    TempDir dir;
    const std::string door32 = Door32Sys("2", "250");
    dir.Write("door32.sys", door32);
    test::PlaceSamples(dir, "door32.sys");
    // The file must exist before the open below, which has no O_CREAT and would fail without it.
    dir.Write("stderr.txt", "");
    const int errors = open(dir.PathOf("stderr.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(errors, 0);

    // The pair puts the file in place of the door's descriptor 2, so the error text can be read
    // from it apart from what is drawn on the screen.
    test::PtySession session(test::kQuickWaitsBinary, {"zorvane.cfg"}, dir.path(),
                             test::QuickWaits(), 25, {{2, errors}});
    close(errors);
    EXPECT_TRUE(session.WaitForRowContaining(10, "Fossil driver not initialized!", 10s))
        << ScreenText(session);
    EXPECT_EQ(session.WaitForExit(15s), exitstatus::kCallerLine) << ScreenText(session);
    EXPECT_NE(dir.Read("stderr.txt")
                  .find("zorvane: cannot open the caller's line: inherited descriptor 250: "
                        "Bad file descriptor"),
              std::string::npos)
        << dir.Read("stderr.txt");
    EXPECT_EQ(dir.Read("door32.sys"), door32);
}

TEST(Door32Session, FileThatStopsBeforeTheMinutesEndsBeforeTheCallerGetsAByte) {
    TempDir dir;
    // Six complete lines, ending with the name and its CR LF. The reader therefore runs out of
    // lines before the minutes, not in the middle of one.
    const std::string door32 = "2\r\n-1\r\n38400\r\nThe Board 1.0\r\n112\r\nAnn Lindqvist\r\n";
    dir.Write("door32.sys", door32);
    test::PlaceSamples(dir, "door32.sys");

    test::RemoteSession session(dir, CallerLine::kSocket, CallerHandover::kStandardStreams,
                                test::QuickDoorStart());
    EXPECT_TRUE(session.WaitForSysopRow(20, "Input Past End  Aborting", 10s))
        << session.SysopScreenText();
    EXPECT_EQ(session.WaitForExit(15s), exitstatus::kDropFile) << session.SysopScreenText();
    EXPECT_EQ(session.CallerReceived(), "");
    const std::string log = dir.Read("VARNEL.ERR");
    // The first 36 characters end just after "ON "; what follows is not compared. An empty or
    // missing entry fails here as a plain mismatch, since substr from 0 does not throw.
    EXPECT_EQ(log.substr(0, 36), "Varnel: ERROR #  62  in Line 32  ON ") << log;
    EXPECT_EQ(dir.Read("door32.sys"), door32);
}

}  // namespace
}  // namespace zorvane
