// The BBS's stream as the door opens it: a TCP socket speaks telnet, a Unix socket stays
// byte-transparent, and a UTF-8 line translates both ways, each on a real socket.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/line/line.h"
#include "support/fd_io.h"
#include "support/line_receive.h"
#include "support/scoped_env.h"
#include "support/tcp_pair.h"

namespace zorvane {
namespace {

using namespace std::string_literals;
using test::ReadCount;
using test::ReceiveCount;
using test::ScopedEnv;
using test::WaitReadable;

void Write(int fd, const std::string& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Nothing more comes on `fd` within a fifth of a second.
bool Quiet(int fd) {
    return !WaitReadable(fd, 200);
}

class OpenedLine : public ::testing::Test {
  protected:
    // Opens the BBS's stream on the door's end of `caller`/`door`, with the environment as the
    // test set it.
    std::unique_ptr<LineBackend> Open(int door, bool utf8 = false) {
        ScopedEnv fd("ZORVANE_FD", std::to_string(door).c_str());
        PortRequest request;
        request.fossil = true;
        if (utf8) request.utf8 = true;  // else unset, as before the terminal probe
        std::string error;
        std::unique_ptr<LineBackend> line = OpenSystemLine(request, error);
        EXPECT_NE(line, nullptr) << error;
        return line;
    }
    void UseTcp() {
        const test::TcpPair pair = test::ConnectedTcpPair();
        ends[0] = pair.caller;
        ends[1] = pair.door;
    }
    void UseUnixSocket() { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
    void TearDown() override {
        for (int& fd : ends) {
            if (fd >= 0) close(fd);
            fd = -1;
        }
    }
    int ends[2] = {-1, -1};  // the caller's, the door's
    ScopedEnv negotiate_{"ZORVANE_TELNET_NEGOTIATE", nullptr};
    ScopedEnv charset_{"ZORVANE_CHARSET", nullptr};
};

TEST_F(OpenedLine, TcpSocketSpeaksTelnetAndAsksForNothing) {
    UseTcp();
    auto line = Open(ends[1]);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(Quiet(ends[0])) << "the BBS has negotiated already";
    // DO ECHO, a terminal type, IAC IAC and CR NUL between the keys.
    Write(ends[0], "1\xFF\xFD\x01\x32\xFF\xFA\x18\x00vt100\xFF\xF0\x33\xFF\xFF\r\0"s);
    EXPECT_EQ(ReceiveCount(*line, 5), "123\xFF\r");
    EXPECT_TRUE(Quiet(ends[0])) << "a request is not answered on a BBS's socket";
    EXPECT_TRUE(line->Send("\xFF\xDB"));
    EXPECT_EQ(ReadCount(ends[0], 3), "\xFF\xFF\xDB");
}

TEST_F(OpenedLine, TcpSocketNegotiatesCharacterModeWhenAsked) {
    ScopedEnv negotiate("ZORVANE_TELNET_NEGOTIATE", "1");
    UseTcp();
    auto line = Open(ends[1]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(ReadCount(ends[0], 9), "\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x03");
    Write(ends[0], "\xFF\xFD\x01\xFF\xFD\x03\xFF\xFB\x03\xFF\xFB\x18y");
    EXPECT_EQ(ReceiveCount(*line, 1), "y");
    EXPECT_EQ(ReadCount(ends[0], 3), "\xFF\xFE\x18") << "the terminal type is refused";
    EXPECT_TRUE(Quiet(ends[0]));
}

TEST_F(OpenedLine, StandardInputOnATcpSocketSpeaksTelnet) {
    UseTcp();
    // Only standard input is swapped: standard output stays the test's own.
    const int savedInput = dup(STDIN_FILENO);
    ASSERT_GE(savedInput, 0);
    ASSERT_EQ(dup2(ends[1], STDIN_FILENO), STDIN_FILENO);
    std::string got;
    {
        ScopedEnv fd("ZORVANE_FD", nullptr);
        PortRequest request;
        request.fossil = true;
        std::string error;
        std::unique_ptr<LineBackend> line = OpenSystemLine(request, error);
        if (line != nullptr) {
            Write(ends[0], "\xFF\xFB\x1Fq\r\n");
            got = ReceiveCount(*line, 2);
        }
    }
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    EXPECT_EQ(got, "q\r");
}

TEST_F(OpenedLine, UnixSocketStaysByteTransparent) {
    ScopedEnv negotiate("ZORVANE_TELNET_NEGOTIATE", "1");
    UseUnixSocket();
    auto line = Open(ends[1]);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(Quiet(ends[0]));
    Write(ends[0], "\xFF\xFD\x01\r\0"s);
    EXPECT_EQ(ReceiveCount(*line, 5), "\xFF\xFD\x01\r\0"s);
    EXPECT_TRUE(line->Send("\xFF"));
    EXPECT_EQ(ReadCount(ends[0], 1), "\xFF");
    EXPECT_TRUE(Quiet(ends[0]));
}

TEST_F(OpenedLine, Utf8LineTranslatesBothWaysAboveTelnet) {
    for (const char* charset : {"utf-8", "UTF8", "Utf-8"}) {
        SCOPED_TRACE(charset);
        TearDown();
        ScopedEnv named("ZORVANE_CHARSET", charset);
        UseTcp();
        auto line = Open(ends[1]);
        ASSERT_NE(line, nullptr);
        // é comes in two pieces with a telnet command between them.
        Write(ends[0], "\xC3");
        ASSERT_TRUE(WaitReadable(line->InputDescriptor(), 1000));
        std::string half;
        EXPECT_TRUE(line->Receive(half));
        EXPECT_EQ(half, "") << "half a character waits for the rest";
        Write(ends[0], "\xFF\xF1\xA9\xE2\x82\xAC");
        EXPECT_EQ(ReceiveCount(*line, 2), "\x82?");
        EXPECT_TRUE(line->Send("\x1b[0m\xC9\xCD\xFF"));
        EXPECT_EQ(ReadCount(ends[0], 12), "\x1b[0m\xE2\x95\x94\xE2\x95\x90\xC2\xA0");
        line.reset();
    }
}

TEST_F(OpenedLine, Utf8LineFromTheCommandLineOnAUnixSocket) {
    UseUnixSocket();
    auto line = Open(ends[1], true);
    ASSERT_NE(line, nullptr);
    Write(ends[0], "\xC3\xA9");
    EXPECT_EQ(ReceiveCount(*line, 1), "\x82");
    EXPECT_TRUE(line->Send("\xDB"));
    EXPECT_EQ(ReadCount(ends[0], 3), "\xE2\x96\x88");
}

TEST_F(OpenedLine, WithoutTheSwitchNothingIsTranslated) {
    for (const char* charset : {"", "cp437", "utf-16", "utf"}) {
        SCOPED_TRACE(charset);
        TearDown();
        ScopedEnv named("ZORVANE_CHARSET", charset);
        UseUnixSocket();
        auto line = Open(ends[1]);
        ASSERT_NE(line, nullptr);
        Write(ends[0], "\xC3\xA9");
        EXPECT_EQ(ReceiveCount(*line, 2), "\xC3\xA9");
        EXPECT_TRUE(line->Send("\xDB"));
        EXPECT_EQ(ReadCount(ends[0], 1), "\xDB");
        line.reset();
    }
}

}  // namespace
}  // namespace zorvane
