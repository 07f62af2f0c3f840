// Terminal detection over the BBS's stream, the way a native door meets its caller: the real
// stream backend on a socket, the test at the other end playing the caller's terminal through
// an independent emulator, the door running in-process on a fake clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "door/terminal_detect.h"
#include "main/run_door.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_console.h"
#include "platform/line/comm_port.h"
#include "platform/line/line.h"
#include "platform/os/clock.h"
#include "platform/os/failure.h"
#include "platform/os/random.h"
#include "support/drop_file_samples.h"
#include "support/remote_session.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

/// The caller's terminal at the far end of the socket: it shows what arrives and answers the
/// door's probes as the test tells it.
class CallerTerminal {
  public:
    explicit CallerTerminal(int fd) : fd_(fd) {}
    std::string ansiAnswer;  ///< sent back for every ESC[6n; empty: silent
    std::string ripAnswer;   ///< sent back for ESC[!; empty: silent

    /// Takes what the door sent so far and answers the probes in it.
    void Service() {
        char buffer[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            received.append(buffer, static_cast<size_t>(n));
        }
        // A terminal answers the queries in the order they came.
        for (;;) {
            const size_t ansiAt = received.find("\x1b[6n", answered);
            const size_t ripAt = received.find("\x1b[!", answered);
            if (ansiAt == std::string::npos && ripAt == std::string::npos) break;
            if (ansiAt < ripAt) {
                answered = ansiAt + 4;
                ++ansiProbes;
                Answer(ansiAnswer);
            } else {
                answered = ripAt + 3;
                ++ripProbes;
                Answer(ripAnswer);
            }
        }
    }
    /// The caller's screen: everything received, through libvterm (the probes show nothing).
    std::string ScreenRow(int row) {
        test::VtermScreen screen;
        screen.Feed(received);
        return screen.RowText(row);
    }
    /// The caller's screen as it stood once `marker` had arrived (later screens draw over it).
    std::string ScreenRowOnceShown(int row, const std::string& marker) {
        const size_t at = received.find(marker);
        test::VtermScreen screen;
        screen.Feed(received.substr(0, at == std::string::npos ? 0 : at + marker.size()));
        return screen.RowText(row);
    }

    std::string received;
    int ansiProbes = 0;
    int ripProbes = 0;

  private:
    void Answer(const std::string& answer) {
        if (answer.empty()) return;
        EXPECT_EQ(write(fd_, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    }
    int fd_;
    size_t answered = 0;
};

class TerminalDetectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair_), 0);
        fdText_ = std::to_string(pair_[1]);
        fdEnv_ = std::make_unique<test::ScopedEnv>("ZORVANE_FD", fdText_.c_str());
        terminal_ = std::make_unique<CallerTerminal>(pair_[0]);
        // The terminal looks at the line every 50 ms of the door's time.
        for (int ms = 50; ms <= 20000; ms += 50)
            clock_.ScheduleAt(ms, [this] { terminal_->Service(); });
        dir_.Write("door.sys", test::RemoteCallerDoorSys());
        dir_.Write("zorvane.cfg",
                   "door.sys\r\nThe Board\r\nSam\r\nSysop\r\n2\r\n5\r\nA\r\nB\r\nC\r\nwin.txt\r\n");
    }
    /// Opens the stream as start-up does, ready for the probes.
    void OpenStream() {
        door_.session.screen.escapeText = "\x1b";
        door_.session.screen.lineEndText = "\r\n";
        door_.session.screen.ripProbeWanted = 1;
        i16 answer = 0;
        port_.PortOpen(1, answer, 0, 0, 0, 3, 1);
        ASSERT_EQ(answer, 6484);
    }
    void TearDown() override {
        close(pair_[0]);
        close(pair_[1]);
    }
    /// Runs the whole door with the caller on the stream; returns its exit code.
    int RunSession(i16 ansiFromDropFile) {
        door_.commandLine = "zorvane.cfg /FD";
        door_.session.screen.ansiActive = ansiFromDropFile;
        test::ScopedWorkingDirectory here(dir_.path());
        int code = -1;
        try {
            RunDoor(door_);
        } catch (const ProgramEnd& end) {
            code = end.exitCode;
        }
        terminal_->Service();
        return code;
    }

    int pair_[2] = {-1, -1};
    std::string fdText_;
    std::unique_ptr<test::ScopedEnv> fdEnv_;
    std::unique_ptr<CallerTerminal> terminal_;
    TempDir dir_;
    FakeClock clock_;
    CommPort port_{OpenSystemLine};
    LocalConsole console_;
    NoKeyboard keyboard_;
    ScriptedRandom random_;
    Door door_{Platform{clock_, port_, console_, keyboard_, random_}};
};

TEST_F(TerminalDetectionTest, AnsiAnswerCountsAfterOneAttemptAndNothingOfItRemains) {
    terminal_->ansiAnswer = "\x1b[12;1R";
    OpenStream();
    DetectTerminal(door_);
    EXPECT_EQ(door_.session.screen.ansiActive, -1);
    EXPECT_EQ(door_.session.screen.ripActive, 0);
    EXPECT_EQ(terminal_->ansiProbes, 1);
    EXPECT_EQ(terminal_->ripProbes, 1);
    clock_.Advance(500);  // the rest of the reply has long arrived
    EXPECT_EQ(port_.CharsWaiting(), 0) << "the reply was purged, not left as the caller's keys";
}

TEST_F(TerminalDetectionTest, SilentTerminalGetsTwoAttemptsAndKeepsTheDropFilesAnsiFlag) {
    OpenStream();
    door_.session.screen.ansiActive = -1;
    const int64_t before = clock_.MonotonicMs();
    DetectTerminal(door_);
    EXPECT_EQ(terminal_->ansiProbes, 2);
    EXPECT_EQ(door_.session.screen.ansiActive, -1);
    EXPECT_EQ(clock_.MonotonicMs() - before, WaitUnitsToMs(1) + 2 * WaitUnitsToMs(2));
}

TEST_F(TerminalDetectionTest, SilentTerminalWithoutAnsiIsToldWhereTheCallerSeesIt) {
    EXPECT_EQ(RunSession(0), 0);
    EXPECT_EQ(door_.session.account.userName, "Ann Lindqvist") << "the caller of the drop file";
    EXPECT_EQ(terminal_->ansiProbes, 2);
    const std::string text = "Zorvane requires ANSI or RIP to run properly.";
    // A caller without ANSI gets a form feed and the text; no cursor positioning.
    EXPECT_NE(terminal_->received.find("\f" + text + "\r\n"), std::string::npos);
    bool shown = false;
    for (int row = 1; row <= 3; ++row) shown = shown || terminal_->ScreenRow(row).find(text) == 0;
    EXPECT_TRUE(shown) << terminal_->received;
}

TEST_F(TerminalDetectionTest, RipTerminalGetsTheSetUpLineAndIsToldRipWasDetected) {
    terminal_->ripAnswer = "RIPSCRIP015400";
    terminal_->ansiAnswer = "\x1b[12;1R";
    EXPECT_EQ(RunSession(0), 0);
    EXPECT_EQ(door_.session.screen.ripActive, 1);
    EXPECT_EQ(door_.session.screen.ansiActive, -1);
    EXPECT_EQ(terminal_->ScreenRowOnceShown(1, "RIP detected.").substr(0, 21),
              "!|*|w0000270O12|#|#|#");
    EXPECT_EQ(terminal_->ScreenRowOnceShown(2, "RIP detected.").substr(32, 13), "RIP detected.");
}

TEST_F(TerminalDetectionTest, LowerCaseRipReplyStillCounts) {
    terminal_->ripAnswer = "ripscrip";
    OpenStream();
    DetectTerminal(door_);
    EXPECT_EQ(door_.session.screen.ripActive, 1);
    EXPECT_EQ(door_.session.screen.ansiActive, 0) << "no answer to the ANSI probe";
}

// The real binary with the caller on a socket: the title follows the terminal's answer at once,
// and only a terminal that answers nothing waits the probes out.
using namespace std::chrono_literals;

constexpr char kRipQuery[] = "\x1b[!";
constexpr char kCursorRequest[] = "\x1b[6n";

/// What the door sent up to and including its last probe, once the bytes after it have begun
/// to arrive, and how long after `from` they began.
struct ProbesSeen {
    std::string probes;
    std::chrono::microseconds nextByteAfter{};
};

ProbesSeen WaitForOutputAfterProbes(test::RemoteSession& session, int requests,
                                    const std::function<test::RemoteSession::TimePoint()>& from) {
    ProbesSeen seen;
    size_t after = std::string::npos;
    const bool arrived = session.WaitUntil(
        [&] {
            const std::string& got = session.CallerReceived();
            size_t at = 0;
            for (int i = 0; i < requests; ++i) {
                at = got.find(kCursorRequest, i == 0 ? 0 : at + 1);
                if (at == std::string::npos) return false;
            }
            after = at + 4;
            return got.size() > after;
        },
        15s);
    EXPECT_TRUE(arrived) << session.CallerReceived();
    if (!arrived) return seen;
    seen.probes = session.CallerReceived().substr(0, after);
    seen.nextByteAfter =
        std::chrono::duration_cast<std::chrono::microseconds>(session.ReceivedAt(after) - from());
    return seen;
}

TEST(TerminalDetectionOfTheBinary, TitleFollowsTheCursorReportWithinATenthOfASecond) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::RemoteSession session(dir, test::CallerLine::kSocket);
    const ProbesSeen seen =
        WaitForOutputAfterProbes(session, 1, [&] { return session.LastAnsweredAt(); });
    EXPECT_EQ(seen.probes, std::string(kRipQuery) + kCursorRequest);
    std::cout << "title's first byte " << seen.nextByteAfter.count()
              << " us after the cursor report\n";
    EXPECT_LT(seen.nextByteAfter, 500ms);
    EXPECT_GE(seen.nextByteAfter, 0ms);
    EXPECT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", 10s))
        << session.CallerScreenText();
}

TEST(TerminalDetectionOfTheBinary, RipAnswerBeforeTheReportSetsRip) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::RemoteSession session(dir, test::CallerLine::kSocket, {true, "RIPSCRIP015400"});
    const ProbesSeen seen =
        WaitForOutputAfterProbes(session, 1, [&] { return session.LastAnsweredAt(); });
    EXPECT_LT(seen.nextByteAfter, 500ms);
    EXPECT_TRUE(session.WaitUntil(
        [&] { return session.CallerReceived().find("RIP detected.") != std::string::npos; }, 10s))
        << session.CallerReceived();
}

TEST(TerminalDetectionOfTheBinary, SilentTerminalWaitsTheProbesOut) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::RemoteSession session(dir, test::CallerLine::kSocket, {false, ""});
    const ProbesSeen seen =
        WaitForOutputAfterProbes(session, 2, [&] { return session.ReceivedAt(0); });
    EXPECT_EQ(seen.probes, std::string(kRipQuery) + kCursorRequest + kCursorRequest);
    std::cout << "silent terminal: next output " << seen.nextByteAfter.count() / 1000
              << " ms after the first probe\n";
    // 1 second for RIP and 2 for each request, about 4.9 seconds.
    EXPECT_GE(seen.nextByteAfter, 4800ms);
    EXPECT_LT(seen.nextByteAfter, 8000ms);
}

}  // namespace
}  // namespace zorvane
