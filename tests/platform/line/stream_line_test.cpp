/*
 * Checks StreamLine over descriptors it is handed: a socket pair, a pipe and a pseudo-terminal,
 * with the test playing the caller at the other end. A line borrows its descriptors, switches them
 * to non-blocking and a terminal to raw, and has to put both back when it is destroyed, while the
 * tests close the descriptors themselves. Peer close, a stalled caller and a termination signal
 * all have to show as lost carrier. Later tests go through CommPort and ZORVANE_FD, where the
 * variable picks the descriptor and a bad value fails the open.
 */
#include "platform/line/stream_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/line/comm_port.h"
#include "platform/os/signals.h"
#include "support/fd_io.h"
#include "support/line_receive.h"
#include "support/scoped_env.h"

namespace zorvane {
namespace {

using test::ReadCount;
using test::ReceiveCount;
using test::ScopedEnv;
using test::WaitReadable;

std::string AllByteValues() {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    return all;
}

class StreamLineSocketTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0); }
    void TearDown() override {
        for (int fd : fds) {
            if (fd >= 0) close(fd);
        }
    }
    void ClosePeer() {
        close(fds[1]);
        fds[1] = -1;
    }
    int fds[2] = {-1, -1};  // [0] the door's end, [1] the caller's
};

TEST_F(StreamLineSocketTest, CarriesEveryByteValueBothWays) {
    StreamLine line(fds[0], fds[0], "socket");
    std::string nothing;
    EXPECT_TRUE(line.Receive(nothing));  // nothing there: no wait, no hang-up
    EXPECT_EQ(nothing, "");

    const std::string all = AllByteValues();
    ASSERT_EQ(write(fds[1], all.data(), all.size()), 256);
    EXPECT_EQ(ReceiveCount(line, 256), all);
    EXPECT_TRUE(line.Send(all + all));
    EXPECT_EQ(ReadCount(fds[1], 512), all + all);
    EXPECT_TRUE(line.CarrierDetected());
    EXPECT_EQ(line.InputDescriptor(), fds[0]);
}

TEST_F(StreamLineSocketTest, PeerClosingIsAHangupAndKeepsItsLastBytes) {
    for (bool shutdownOnly : {false, true}) {
        SCOPED_TRACE(shutdownOnly ? "peer shut down writing" : "peer closed");
        // Each round needs an unused pair, as the first leaves its peer closed. The previous
        // round's line is already gone here, so it does not restore flags on a closed descriptor.
        TearDown();
        SetUp();
        StreamLine line(fds[0], fds[0], "socket");
        ASSERT_EQ(write(fds[1], "bye", 3), 3);
        if (shutdownOnly) {
            shutdown(fds[1], SHUT_WR);
        } else {
            ClosePeer();
        }
        ASSERT_TRUE(WaitReadable(fds[0], 1000));
        std::string got;
        // The end of the stream and the last bytes come out of one call: Receive returns false and
        // still fills in "bye", so a caller must use the data before acting on the result.
        EXPECT_FALSE(line.Receive(got));
        EXPECT_EQ(got, "bye");
        EXPECT_FALSE(line.CarrierDetected());
        EXPECT_FALSE(line.Receive(got));
    }
}

TEST_F(StreamLineSocketTest, WritingToAClosedPeerIsAHangup) {
    StreamLine line(fds[0], fds[0], "socket");
    ClosePeer();
    // Without SIGPIPE ignored this would kill the process unless the line avoids the signal.
    auto before = signal(SIGPIPE, SIG_DFL);
    EXPECT_FALSE(line.Send("hello"));
    signal(SIGPIPE, before);
    EXPECT_FALSE(line.CarrierDetected());
}

TEST_F(StreamLineSocketTest, CallerTakingNoOutputCountsAsHungUpAfterTheStallLimit) {
    // A small send buffer makes the kernel refuse more data early, so Send has to wait on the
    // caller instead of handing everything over at once.
    int small = 4096;
    ASSERT_EQ(setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    StreamLine line(fds[0], fds[0], "socket", 200);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(line.Send(std::string(1 << 20, 'x')));
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EXPECT_LT(waited, std::chrono::seconds(10));  // the short limit, not the default minute
    EXPECT_FALSE(line.CarrierDetected());
    EXPECT_FALSE(line.Send("x"));
}

TEST_F(StreamLineSocketTest, SlowCallerIsNotAStall) {
    int small = 4096;
    ASSERT_EQ(setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    StreamLine line(fds[0], fds[0], "socket", 300);
    std::string text;
    // 65536 bytes at no more than 2048 per 40 ms take at least 32 reads, about 1280 ms. That is
    // well over the 300 ms limit, so the limit has to count from the last progress and not from
    // the start of Send.
    for (int i = 0; i < 64 * 1024; ++i) text += static_cast<char>('a' + i % 26);
    // Takes a little every 40 ms: the whole text takes longer than the stall limit.
    std::string got;
    std::thread caller([&] {
        char buffer[2048];
        while (got.size() < text.size()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            ssize_t n = read(fds[1], buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
    });
    bool sent = line.Send(text);
    shutdown(fds[0], SHUT_WR);  // the caller's reads end even if the text was cut short
    caller.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(got, text);
}

TEST_F(StreamLineSocketTest, DescriptorFlagsComeBackAfterClose) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // O_NONBLOCK lives in the open file description, which other processes holding the same pipe
    // or socket share, so leaving it set would change their reads and writes too.
    const int pipeFlags = fcntl(pipeFds[0], F_GETFL);
    const int socketFlags = fcntl(fds[0], F_GETFL);
    ASSERT_EQ(pipeFlags & O_NONBLOCK, 0);
    {
        StreamLine line(pipeFds[0], fds[0], "pipe and socket");
        EXPECT_NE(fcntl(pipeFds[0], F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(fcntl(fds[0], F_GETFL) & O_NONBLOCK, 0);
        EXPECT_EQ(line.InputDescriptor(), pipeFds[0]);
        EXPECT_TRUE(line.Send("out"));
        EXPECT_EQ(ReadCount(fds[1], 3), "out");
        close(pipeFds[1]);  // the writer of the input goes: end of file
        std::string got;
        // End of input alone is a hang-up, even though the output socket still works.
        EXPECT_FALSE(line.Receive(got));
    }
    EXPECT_EQ(fcntl(pipeFds[0], F_GETFL), pipeFlags);
    EXPECT_EQ(fcntl(fds[0], F_GETFL), socketFlags);
    close(pipeFds[0]);
}

TEST_F(StreamLineSocketTest, HangupSignalDropsCarrier) {
    StreamLine line(fds[0], fds[0], "socket");
    InstallProcessSignals();
    // raise returns only after the handler has run, so the next check already sees the signal. The
    // mark is process-wide and would drop the carrier of later lines too if ResetHangupSignal did
    // not clear it.
    raise(SIGTERM);
    EXPECT_FALSE(line.CarrierDetected());
    ResetHangupSignal();
    EXPECT_TRUE(line.CarrierDetected());
}

class StreamLinePtyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(tcgetattr(slave, &cooked), 0);
        ASSERT_NE(cooked.c_lflag & ICANON, 0u);  // a fresh pty starts cooked
    }
    void TearDown() override {
        if (master >= 0) close(master);
        close(slave);
    }
    // Speeds and the other control characters are not compared. A failed ASSERT leaves only this
    // helper, not the calling test.
    void ExpectModes(const termios& want) {
        termios now{};
        ASSERT_EQ(tcgetattr(slave, &now), 0);
        EXPECT_EQ(now.c_iflag, want.c_iflag);
        EXPECT_EQ(now.c_oflag, want.c_oflag);
        EXPECT_EQ(now.c_lflag, want.c_lflag);
        EXPECT_EQ(now.c_cflag, want.c_cflag);
        EXPECT_EQ(now.c_cc[VMIN], want.c_cc[VMIN]);
        EXPECT_EQ(now.c_cc[VTIME], want.c_cc[VTIME]);
    }
    int master = -1;
    int slave = -1;
    termios cooked{};
};

TEST_F(StreamLinePtyTest, TerminalIsRawWhileOpenAndRestoredAfter) {
    {
        StreamLine line(slave, slave, "terminal");
        EXPECT_TRUE(line.RawTerminal());
        termios raw{};
        ASSERT_EQ(tcgetattr(slave, &raw), 0);
        for (tcflag_t flag : {ECHO, ICANON, ISIG, IEXTEN}) EXPECT_EQ(raw.c_lflag & flag, 0u);
        for (tcflag_t flag : {ICRNL, INLCR, IGNCR, IXON, ISTRIP}) {
            EXPECT_EQ(raw.c_iflag & flag, 0u);
        }
        EXPECT_EQ(raw.c_oflag & (OPOST | ONLCR), 0u);
        EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        // With both at zero a read returns at once when nothing was typed. It then gives 0 bytes,
        // which on a terminal must not be taken for a hang-up.
        EXPECT_EQ(raw.c_cc[VMIN], 0);
        EXPECT_EQ(raw.c_cc[VTIME], 0);
    }
    ExpectModes(cooked);
}

TEST_F(StreamLinePtyTest, BytesPassUntranslatedAndUnechoed) {
    StreamLine line(slave, slave, "terminal");
    // CR, Ctrl-C, Ctrl-S, Ctrl-Z, DEL and a CP437 block arrive exactly as typed.
    const std::string typed = "\r\x03\x13\x1a\x7f\xdbz";
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    EXPECT_EQ(ReceiveCount(line, typed.size()), typed);
    // Output is not translated; an echo of the typed bytes would arrive before it.
    EXPECT_TRUE(line.Send("a\nb\r\n"));
    // With ONLCR still on, the first LF would go out as CR LF and the five bytes read would be
    // "a\r\nb\r".
    EXPECT_EQ(ReadCount(master, 5), "a\nb\r\n");
}

TEST_F(StreamLinePtyTest, MasterClosingIsAHangup) {
    StreamLine line(slave, slave, "terminal");
    close(master);
    master = -1;
    std::string got;
    EXPECT_FALSE(line.Receive(got));
    EXPECT_FALSE(line.CarrierDetected());
    EXPECT_FALSE(line.Send("x"));
}

TEST_F(StreamLinePtyTest, ReopeningThePortKeepsTheBbsModes) {
    CommPort port([this](const PortRequest&, std::string&) -> std::unique_ptr<LineBackend> {
        return std::make_unique<StreamLine>(slave, slave, "terminal");
    });
    // The second round opens again without a close. The terminal is raw by then, yet the one
    // PortClose must bring back the cooked modes, so the modes saved at the first open have to
    // survive.
    for (int open = 0; open < 2; ++open) {
        int16_t answer = 0;
        port.PortOpen(1, answer, 0, 1, 0, 0, 1);
        EXPECT_EQ(answer, 6484);
    }
    port.PortClose();
    ExpectModes(cooked);
}

TEST_F(StreamLinePtyTest, ClosingToReopenKeepsTheTerminalRawAndSeesAHangUp) {
    CommPort port([this](const PortRequest&, std::string&) -> std::unique_ptr<LineBackend> {
        return std::make_unique<StreamLine>(slave, slave, "terminal");
    });
    int16_t answer = 0;
    port.PortOpen(1, answer, 0, 1, 0, 0, 1);
    ASSERT_EQ(answer, 6484);
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    port.PortCloseForReopen();
    ExpectModes(raw);
    EXPECT_FALSE(port.HangupNoticed());
    port.PortOpen(1, answer, 0, 1, 0, 0, 1);
    ASSERT_EQ(answer, 6484);
    port.PortClose();
    ExpectModes(cooked);

    port.PortOpen(1, answer, 0, 1, 0, 0, 1);
    port.PortCloseForReopen();
    close(master);  // the caller hangs up while the port is closed
    master = -1;
    EXPECT_TRUE(port.HangupNoticed());
}

TEST_F(StreamLinePtyTest, StartUpTakesTheTerminalRawForTheWholeRun) {
    termios raw{};
    {
        // The line below opens on a terminal that is already raw and still closes to the cooked
        // modes, so the modes it restores are those from before this hold.
        RawCallerTerminals early({slave});
        ASSERT_EQ(tcgetattr(slave, &raw), 0);
        EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
        { StreamLine line(slave, slave, "terminal"); }
        ExpectModes(cooked);  // the line's real close put the BBS's modes back
        // Raw is set by hand so that a second restore by the hold's destructor would show; without
        // it, a repeated return to cooked would go unseen.
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    }
    ExpectModes(raw);  // ... and the start-up hold has nothing left to put back
}

TEST_F(StreamLinePtyTest, CrashPutsTheTerminalBack) {
    // The child shares the pty with the parent, so the parent can read the modes after the crash.
    // The handler has to restore the terminal and still let the process die of a signal, not exit
    // normally.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallProcessSignals();
        StreamLine line(slave, slave, "terminal");
        raise(SIGABRT);
        _exit(0);  // not reached: the crash handler ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ExpectModes(cooked);
}

class StreamLineEnvironmentTest : public StreamLineSocketTest {};

TEST_F(StreamLineEnvironmentTest, BadDescriptorNamesAreOpenFailures) {
    struct Case {
        const char* value;
        const char* error;
    };
    // Trailing letters, a minus sign and a number too large for a 32-bit int (12345678901 is over
    // 2147483647) are refused as text. 999999 parses and fails only because no such descriptor is
    // open.
    const Case cases[] = {
        {"abc", "ZORVANE_FD=abc: not a descriptor number"},
        {"12x", "ZORVANE_FD=12x: not a descriptor number"},
        {"-3", "ZORVANE_FD=-3: not a descriptor number"},
        {"12345678901", "ZORVANE_FD=12345678901: not a descriptor number"},
        {"999999", "ZORVANE_FD=999999: Bad file descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ScopedEnv env("ZORVANE_FD", c.value);
        std::string error;
        EXPECT_EQ(StreamLine::OpenFromEnvironment(error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(StreamLineEnvironmentTest, FossilPortUsesTheNamedDescriptorBothWays) {
    ScopedEnv env("ZORVANE_FD", std::to_string(fds[0]).c_str());
    CommPort port(OpenSystemLine);
    int16_t answer = 0;
    // Port 1 with a last argument of 1 is served from ZORVANE_FD, and 6484 is the answer left by
    // an open that worked.
    port.PortOpen(1, answer, 0, 1, 0, 0, 1);
    ASSERT_TRUE(port.IsOpen()) << port.OpenError();
    EXPECT_EQ(answer, 6484);
    EXPECT_EQ(port.InputDescriptor(), fds[0]);
    port.SendString("welcome");
    EXPECT_EQ(ReadCount(fds[1], 7), "welcome");
    ASSERT_EQ(write(fds[1], "y", 1), 1);
    ASSERT_TRUE(WaitReadable(fds[0], 1000));
    EXPECT_EQ(port.CharsWaiting(), 1);
    EXPECT_EQ(port.ReadChar(), 'y');

    // Once the caller is gone the descriptor is no longer offered for waiting: it would
    // report end of file at once, every time.
    shutdown(fds[1], SHUT_RDWR);
    ASSERT_TRUE(WaitReadable(fds[0], 1000));
    EXPECT_EQ(port.CharsWaiting(), 0);
    EXPECT_TRUE(port.LossReported());
    EXPECT_EQ(port.InputDescriptor(), -1);
}

TEST_F(StreamLineEnvironmentTest, FossilPortWithABadDescriptorEndsTheSession) {
    ScopedEnv env("ZORVANE_FD", "x1");
    CommPort port(OpenSystemLine);
    port.EnableCarrierEvent(true);
    // Starts at the success value, so the 0 checked below proves that the failed open wrote it.
    int16_t answer = 6484;
    port.PortOpen(1, answer, 0, 1, 0, 0, 1);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(port.OpenError(), "ZORVANE_FD=x1: not a descriptor number");
    EXPECT_TRUE(port.TakeCarrierLoss());
}

TEST_F(StreamLineEnvironmentTest, WithoutADescriptorNameTheStreamIsStandardIo) {
    // Standard input carries a caller here, whatever the test runner gave it.
    const int savedInput = dup(STDIN_FILENO);
    ASSERT_GE(savedInput, 0);
    dup2(fds[0], STDIN_FILENO);
    // Declared ahead of the lines so that it runs after they have closed, and on an early return
    // from a failed ASSERT too; otherwise later tests would inherit the socket as standard input.
    struct Restore {
        int saved;
        ~Restore() {
            dup2(saved, STDIN_FILENO);
            close(saved);
        }
    } restore{savedInput};
    // The cast gives both list elements one type, which the braced loop needs. An empty value has
    // to act like an unset one.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv env("ZORVANE_FD", value);
        std::string error;
        auto line = StreamLine::OpenFromEnvironment(error);
        ASSERT_NE(line, nullptr) << error;
        EXPECT_EQ(line->InputDescriptor(), STDIN_FILENO);
    }
}

TEST_F(StreamLineEnvironmentTest, ADescriptorOnDevNullCarriesNoCaller) {
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    ASSERT_GE(null, 0);
    ScopedEnv env("ZORVANE_FD", std::to_string(null).c_str());
    std::string error;
    // The descriptor is open and its number valid, so this refusal is separate from the checks on
    // the number; reading it would give end of file at once.
    EXPECT_EQ(StreamLine::OpenFromEnvironment(error), nullptr);
    EXPECT_EQ(error, "ZORVANE_FD=" + std::to_string(null) + ": /dev/null, no caller on it");
    close(null);
}

}  // namespace
}  // namespace zorvane
