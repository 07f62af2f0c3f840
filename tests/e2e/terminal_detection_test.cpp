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
        inDir_ = std::make_unique<test::ScopedWorkingDirectory>(dir_.path());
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
        door_.charsetForced = true;
        door_.session.screen.escapeText = "\x1b";
        door_.session.screen.lineEndText = "\r\n";
        door_.session.screen.ripProbeWanted = true;
        i16 answer = 0;
        port_.PortOpen(1, answer, 0, 0, 0, 3, 1);
        ASSERT_EQ(answer, 6484);
    }
    void TearDown() override {
        inDir_.reset();
        close(pair_[0]);
        close(pair_[1]);
    }
    /// Runs the whole door with the caller on the stream; returns its exit code.
    int RunSession(bool ansiFromDropFile) {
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
    // The character set is forced: these are the RIP and ANSI probes alone.
    test::ScopedEnv charset_{"ZORVANE_CHARSET", "cp437"};
    std::unique_ptr<test::ScopedWorkingDirectory> inDir_;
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
    EXPECT_TRUE(door_.session.screen.ansiActive);
    EXPECT_FALSE(door_.session.screen.ripActive);
    EXPECT_EQ(terminal_->ansiProbes, 1);
    EXPECT_EQ(terminal_->ripProbes, 1);
    clock_.Advance(500);  // the rest of the reply has long arrived
    EXPECT_EQ(port_.CharsWaiting(), 0) << "the reply was purged, not left as the caller's keys";
}

TEST_F(TerminalDetectionTest, SilentTerminalGetsTwoAttemptsAndKeepsTheDropFilesAnsiFlag) {
    OpenStream();
    door_.session.screen.ansiActive = true;
    const int64_t before = clock_.MonotonicMs();
    DetectTerminal(door_);
    EXPECT_EQ(terminal_->ansiProbes, 2);
    EXPECT_TRUE(door_.session.screen.ansiActive);
    EXPECT_EQ(clock_.MonotonicMs() - before, WaitUnitsToMs(1) + 2 * WaitUnitsToMs(2));
}

TEST_F(TerminalDetectionTest, SilentTerminalWithoutAnsiIsToldWhereTheCallerSeesIt) {
    EXPECT_EQ(RunSession(false), 0);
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
    EXPECT_EQ(RunSession(false), 0);
    EXPECT_TRUE(door_.session.screen.ripActive);
    EXPECT_TRUE(door_.session.screen.ansiActive);
    EXPECT_EQ(terminal_->ScreenRowOnceShown(1, "RIP detected.").substr(0, 21),
              "!|*|w0000270O12|#|#|#");
    EXPECT_EQ(terminal_->ScreenRowOnceShown(2, "RIP detected.").substr(32, 13), "RIP detected.");
}

TEST_F(TerminalDetectionTest, LowerCaseRipReplyStillCounts) {
    terminal_->ripAnswer = "ripscrip";
    OpenStream();
    DetectTerminal(door_);
    EXPECT_TRUE(door_.session.screen.ripActive);
    EXPECT_FALSE(door_.session.screen.ansiActive) << "no answer to the ANSI probe";
}

// The real binary with the caller on a socket: the title follows the terminal's answer at once,
// and only a terminal that answers nothing waits the probes out.
using namespace std::chrono_literals;

constexpr char kRipQuery[] = "\x1b[!";
constexpr char kCursorRequest[] = "\x1b[6n";
// The first request with the character-set probe: é between two requests, blanked again.
const std::string kFirstRequests =
    std::string("\r") + kCursorRequest + "\xC3\xA9" + kCursorRequest + "\r   \r";

/// Once `probes` have arrived and the bytes after them have begun to, how long after `from`
/// those began.
std::chrono::microseconds WaitForOutputAfterProbes(
    test::RemoteSession& session, const std::string& probes,
    const std::function<test::RemoteSession::TimePoint()>& from) {
    const bool arrived =
        session.WaitUntil([&] { return session.CallerReceived().size() > probes.size(); }, 15s);
    EXPECT_TRUE(arrived) << session.CallerReceived();
    if (!arrived) return {};
    EXPECT_EQ(session.CallerReceived().substr(0, probes.size()), probes);
    return std::chrono::duration_cast<std::chrono::microseconds>(session.ReceivedAt(probes.size()) -
                                                                 from());
}

TEST(TerminalDetectionOfTheBinary, TitleFollowsTheCursorReportWithinATenthOfASecond) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::RemoteSession session(dir, test::CallerLine::kSocket);
    const auto after = WaitForOutputAfterProbes(session, kRipQuery + kFirstRequests,
                                                [&] { return session.LastAnsweredAt(); });
    std::cout << "title's first byte " << after.count() << " us after the cursor reports\n";
    EXPECT_LT(after, 100ms);
    EXPECT_GE(after, 0ms);
    EXPECT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", 10s))
        << session.CallerScreenText();
}

TEST(TerminalDetectionOfTheBinary, RipAnswerBeforeTheReportSetsRip) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::RemoteSession session(dir, test::CallerLine::kSocket, {true, "RIPSCRIP015400"});
    const auto after = WaitForOutputAfterProbes(session, kRipQuery + kFirstRequests,
                                                [&] { return session.LastAnsweredAt(); });
    EXPECT_LT(after, 100ms);
    EXPECT_TRUE(session.WaitUntil(
        [&] { return session.CallerReceived().find("RIP detected.") != std::string::npos; }, 10s))
        << session.CallerReceived();
}

// A terminal that answers the cursor requests first and its RIP query after them: the title
// comes at once, the answer is no typing, and RIP is set up once the title's question is
// answered.
TEST(TerminalDetectionOfTheBinary, RipAnswerAfterTheReportIsRipAndNoKeys) {
    for (const bool rightAfter : {true, false}) {
        SCOPED_TRACE(rightAfter ? "with the reports" : "400 ms after them");
        TempDir dir;
        test::PlaceRemoteCaller(dir);
        test::CallerAnswers answers;  // answers the cursor requests
        if (rightAfter) {
            answers.ripAnswer = "RIPSCRIP015400";
            answers.ripAnswerLast = true;
        }
        test::RemoteSession session(dir, test::CallerLine::kSocket, answers);
        const auto after = WaitForOutputAfterProbes(session, kRipQuery + kFirstRequests,
                                                    [&] { return session.LastAnsweredAt(); });
        EXPECT_LT(after, 100ms);
        ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", 10s))
            << session.CallerScreenText();
        if (!rightAfter) {
            session.WaitUntil([] { return false; }, 400ms);
            session.CallerTypes("RIPSCRIP015400");
        }
        session.WaitUntil([] { return false; }, 300ms);
        EXPECT_NE(session.CallerRow(23).find("Would you like instructions?"), std::string::npos)
            << "the answer's R is no answer to the question\n"
            << session.CallerScreenText();
        session.CallerTypes("n");
        EXPECT_TRUE(session.WaitUntil(
            [&] { return session.CallerReceived().find("RIP detected.") != std::string::npos; },
            10s))
            << session.CallerScreenText();
        ASSERT_TRUE(session.WaitForCallerRow(15, "Your Selection:", 10s))
            << session.CallerScreenText();
        EXPECT_EQ(session.CallerRow(15).find("IPSCRIP"), std::string::npos);
    }
}

TEST(TerminalDetectionOfTheBinary, SilentTerminalWaitsTheProbesOut) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::RemoteSession session(dir, test::CallerLine::kSocket, {false, ""});
    const auto after =
        WaitForOutputAfterProbes(session, kRipQuery + kFirstRequests + kCursorRequest,
                                 [&] { return session.ReceivedAt(0); });
    std::cout << "silent terminal: next output " << after.count() / 1000
              << " ms after the first probe\n";
    // 1 second for RIP and 2 for each request, about 4.9 seconds.
    EXPECT_GE(after, 4800ms);
    EXPECT_LT(after, 8000ms);
    EXPECT_TRUE(session.WaitUntil(
        [&] {
            return dir.Exists("zorvane.log") &&
                   dir.Read("zorvane.log").find("caller's terminal: CP437 (no answer") !=
                       std::string::npos;
        },
        5s));
}

}  // namespace
}  // namespace zorvane
