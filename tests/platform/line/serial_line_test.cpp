/*
 * Exercises SerialLine from device naming and opening through raw bytes, flow control, speed,
 * hang-ups and closing. The pty tests put the slave's path into ZORVANE_COM3, so a request for
 * port 3 opens the slave as if it were a serial device, while the test plays the caller at the
 * master. The fixture keeps its own slave descriptor open and reads the terminal modes through it.
 * Some tests reach the same device through CommPort with OpenSystemLine, where a hang-up or a
 * failed open has to surface as a carrier loss.
 */
#include "platform/line/serial_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/line/comm_port.h"
#include "support/fd_io.h"
#include "support/scoped_env.h"

namespace zorvane {
namespace {

using test::ReadCount;
using test::ScopedEnv;
using test::WaitReadable;

// Port 3 is fixed because the fixture names its pty in ZORVANE_COM3. Zero for both arguments asks
// for no flow control and leaves the device's speed alone.
PortRequest Com3(int16_t flowControl = 0, int32_t speed = 0) {
    PortRequest request;
    request.port = 3;
    request.flowControl = flowControl;
    request.speed = speed;
    return request;
}

TEST(SerialLinePathTest, DeviceComesFromTheEnvironmentOrTheSerialPorts) {
    struct Case {
        int port;
        const char* env;
        const char* path;
    };
    const Case cases[] = {
        {2, "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {2, nullptr, "/dev/ttyS1"},
        {1, "", "/dev/ttyS0"},
        {15, nullptr, "/dev/ttyS14"},
    };
    // Without a usable variable the number drops by one, so port 2 becomes /dev/ttyS1 and port 15
    // becomes /dev/ttyS14. An empty variable counts as unset, as port 1 shows.
    for (const Case& c : cases) {
        std::string name = "ZORVANE_COM" + std::to_string(c.port);
        ScopedEnv env(name.c_str(), c.env);
        EXPECT_EQ(SerialLine::DevicePath(c.port), c.path);
    }
}

TEST(SerialLinePathTest, DevicesThatCannotBeOpenedAreClearErrors) {
    struct Case {
        int16_t port;
        const char* env;
        const char* error;
    };
    // The three cases fail for different reasons: the path does not exist, /dev/null opens but is
    // no terminal, and port 0 is refused by its number.
    const Case cases[] = {
        {3, "/dev/ttyS-zorvane-missing", "/dev/ttyS-zorvane-missing: No such file or directory"},
        {3, "/dev/null", "/dev/null: Inappropriate ioctl for device"},
        {0, nullptr, "COM0: no such port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ScopedEnv env("ZORVANE_COM3", c.env);
        PortRequest request;
        request.port = c.port;
        std::string error;
        EXPECT_EQ(SerialLine::Open(request, error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

class SerialLinePtyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(tcgetattr(slave, &original), 0);
        path = ttyname(slave);
        env.emplace("ZORVANE_COM3", path.c_str());
    }
    void TearDown() override {
        if (master >= 0) close(master);
        close(slave);
    }
    std::unique_ptr<SerialLine> Open(PortRequest request = Com3(), int stallMs = 60000) {
        std::string error;
        auto line = SerialLine::Open(request, error, stallMs);
        EXPECT_NE(line, nullptr) << error;
        return line;
    }
    // Terminal modes belong to the device and not to a descriptor, so the fixture's slave shows
    // what the line set through its own open of the path.
    termios Modes() {
        termios now{};
        EXPECT_EQ(tcgetattr(slave, &now), 0);
        return now;
    }
    int master = -1;
    int slave = -1;
    termios original{};
    std::string path;
    std::optional<ScopedEnv> env;
};

TEST_F(SerialLinePtyTest, OpensRawAndCarriesEveryByteValue) {
    auto line = Open();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Describe(), path);
    termios raw = Modes();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON | IXOFF), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_NE(raw.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(raw.c_cflag & (HUPCL | CRTSCTS), 0u);

    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    ASSERT_EQ(write(master, all.data(), all.size()), 256);
    std::string got;
    // The bytes may arrive in several pieces, so got grows until all 256 are in; a second without
    // input ends the loop and lets the comparison fail instead of hanging.
    while (got.size() < 256 && WaitReadable(line->InputDescriptor(), 1000)) {
        ASSERT_TRUE(line->Receive(got));
    }
    EXPECT_EQ(got, all);
    EXPECT_TRUE(line->Send(all));
    EXPECT_EQ(ReadCount(master, 256), all);
}

TEST_F(SerialLinePtyTest, CarrierHoldsWithoutModemLinesAndDtrIsHarmless) {
    auto line = Open();
    ASSERT_NE(line, nullptr);
    // A pty has no modem lines to read, so carrier counts as present until the line itself fails,
    // and dropping DTR must not change that.
    EXPECT_FALSE(line->HasModemLines());
    EXPECT_TRUE(line->CarrierDetected());
    line->SetDtr(false);
    line->SetDtr(true);
    EXPECT_TRUE(line->CarrierDetected());
    EXPECT_TRUE(line->Send("still here"));
    EXPECT_EQ(ReadCount(master, 10), "still here");
}

TEST_F(SerialLinePtyTest, MasterClosingIsAHangup) {
    auto line = Open();
    ASSERT_NE(line, nullptr);
    close(master);
    master = -1;
    EXPECT_FALSE(line->CarrierDetected());
    std::string got;
    EXPECT_FALSE(line->Receive(got));
    EXPECT_FALSE(line->Send("x"));
}

TEST_F(SerialLinePtyTest, FlowControlAsAsked) {
    struct Case {
        int16_t flow;
        tcflag_t iflag;  // of IXON | IXOFF
        tcflag_t cflag;  // of CRTSCTS
    };
    // Flow value 1 stands for XON/XOFF both ways and 2 for RTS/CTS, and they combine as bits: 3
    // gives both.
    const Case cases[] = {
        {0, 0, 0},
        {1, IXON | IXOFF, 0},
        {2, 0, CRTSCTS},
        {3, IXON | IXOFF, CRTSCTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flow);
        auto line = Open(Com3(c.flow));
        termios modes = Modes();
        EXPECT_EQ(modes.c_iflag & (IXON | IXOFF), c.iflag);
        EXPECT_EQ(modes.c_cflag & CRTSCTS, c.cflag);
    }
}

TEST_F(SerialLinePtyTest, SpeedIsKeptUnlessAPortRateIsAsked) {
    struct Case {
        int32_t speed;
        speed_t want;
    };
    const speed_t bbs = cfgetospeed(&original);
    // If the pty already started at 9600, the 9600 case could pass without the line setting
    // anything.
    ASSERT_NE(bbs, B9600);
    // 28800 is not among the Linux termios rates, so the request is passed over and the BBS's
    // speed stays, just as for 0.
    const Case cases[] = {{0, bbs}, {9600, B9600}, {28800, bbs}, {115200, B115200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        auto line = Open(Com3(0, c.speed));
        termios modes = Modes();
        EXPECT_EQ(cfgetospeed(&modes), c.want);
        EXPECT_EQ(cfgetispeed(&modes), c.want);
        line.reset();
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &original), 0);
    }
}

TEST_F(SerialLinePtyTest, ClosingRestoresTheModesButNeverHangsUp) {
    // The BBS left HUPCL on: a close by the door must still not hang up the caller.
    original.c_cflag |= HUPCL;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &original), 0);
    // Flow 3 and 9600 change input flags, control flags and speed at once, so each has something
    // to be put back; reset closes the line straight away.
    Open(Com3(3, 9600)).reset();
    termios after = Modes();
    EXPECT_EQ(after.c_iflag, original.c_iflag);
    EXPECT_EQ(after.c_oflag, original.c_oflag);
    EXPECT_EQ(after.c_lflag, original.c_lflag);
    EXPECT_EQ(after.c_cflag, original.c_cflag & ~HUPCL);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&original));
}

TEST_F(SerialLinePtyTest, ClosingToReopenKeepsTheDeviceRawUntilTheRealClose) {
    CommPort port(OpenSystemLine);
    int16_t irq = 5;
    port.PortOpen(3, irq, 0, 1, 0, 0, 0);
    ASSERT_TRUE(port.IsOpen()) << port.OpenError();
    const termios raw = Modes();
    ASSERT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    port.PortCloseForReopen();
    EXPECT_EQ(Modes().c_lflag, raw.c_lflag) << "no echo, no signal keys while closed";
    // The device is still raw at this second open. The modes it finds must not be taken for the
    // BBS's, or the final PortClose would restore raw ones.
    port.PortOpen(3, irq, 0, 1, 0, 0, 0);
    ASSERT_TRUE(port.IsOpen()) << port.OpenError();
    port.PortClose();
    const termios after = Modes();
    EXPECT_EQ(after.c_lflag, original.c_lflag) << "the BBS's modes, not the door's, at the end";
    EXPECT_EQ(after.c_iflag, original.c_iflag);
}

TEST_F(SerialLinePtyTest, CallerTakingNoOutputCountsAsHungUp) {
    auto line = Open(Com3(), 200);
    ASSERT_NE(line, nullptr);
    auto start = std::chrono::steady_clock::now();
    // One MiB cannot fit in the pty's buffer and nobody reads the master, so Send waits out the
    // 200 ms limit. The ten-second bound tells this from the fixture's default of 60000 ms.
    EXPECT_FALSE(line->Send(std::string(1 << 20, 'x')));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(line->Send("x"));
}

TEST_F(SerialLinePtyTest, NeverBecomesTheControllingTerminal) {
    // setsid fails for a process group leader, which a fresh child is not. The exit status carries
    // the result: 0 no controlling terminal, 1 one was acquired, 2 setsid failed, 3 the line did
    // not open.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A session leader without a terminal would acquire the first one it opens.
        if (setsid() < 0) _exit(2);
        std::string error;
        auto line = SerialLine::Open(Com3(), error);
        if (line == nullptr) _exit(3);
        int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
        _exit(tty < 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SerialLinePtyTest, PortOpensTheDeviceThroughTheSystemOpener) {
    CommPort port(OpenSystemLine);
    port.EnableCarrierEvent(true);
    int16_t irq = 5;
    port.PortOpen(3, irq, 0, 1, 0, 0, 0);
    ASSERT_TRUE(port.IsOpen()) << port.OpenError();
    EXPECT_EQ(irq, 5);
    EXPECT_EQ(port.CarrierLost(), 0);
    port.SendString("READY");
    EXPECT_EQ(ReadCount(master, 5), "READY");
    ASSERT_EQ(write(master, "1", 1), 1);
    ASSERT_TRUE(WaitReadable(port.InputDescriptor(), 1000));
    EXPECT_EQ(port.ReadChar(), '1');

    close(master);
    master = -1;
    EXPECT_EQ(port.CharsWaiting(), 0);
    EXPECT_NE(port.CarrierLost(), 0);
    EXPECT_TRUE(port.TakeCarrierLoss());
}

TEST_F(SerialLinePtyTest, MissingDeviceThroughThePortEndsTheSession) {
    ScopedEnv missing("ZORVANE_COM3", "/dev/ttyS-zorvane-missing");
    CommPort port(OpenSystemLine);
    port.EnableCarrierEvent(true);
    int16_t irq = 5;
    port.PortOpen(3, irq, 0, 1, 0, 0, 0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.OpenError(), "/dev/ttyS-zorvane-missing: No such file or directory");
    // A port that never opened reports a carrier loss, so the session ends by the same route as
    // after a hang-up.
    EXPECT_TRUE(port.TakeCarrierLoss());
}

}  // namespace
}  // namespace zorvane
