// The caller's line on a descriptor the BBS left open (DOOR32.SYS names its number): checked
// before use, so a closed number, a file or a directory is a line that cannot be opened, named
// with the reason; a socket carries the caller both ways.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/line/comm_port.h"
#include "platform/line/line.h"
#include "platform/line/stream_line.h"
#include "support/fd_io.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

// A descriptor number well above what the test process has open, known to be closed.
int ClosedDescriptor() {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int above = fd + 40;
    close(fd);
    return above;
}

PortRequest InheritedRequest(int fd) {
    PortRequest request;
    request.port = 1;
    request.fossil = true;
    request.inheritedDescriptor = fd;
    return request;
}

TEST(InheritedLine, DescriptorThatCannotCarryACallerIsNamedWithTheReason) {
    TempDir dir;
    dir.Write("file", "not a caller");
    const int file = open(dir.PathOf("file").c_str(), O_RDWR | O_CLOEXEC);
    const int directory = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int closed = ClosedDescriptor();
    ASSERT_GE(file, 0);
    ASSERT_GE(directory, 0);
    const std::pair<int, std::string> cases[] = {
        {closed, ": Bad file descriptor"},
        {file, ": not a socket, terminal or pipe"},
        {directory, ": not a socket, terminal or pipe"},
    };
    for (const auto& [fd, reason] : cases) {
        std::string error;
        EXPECT_EQ(OpenSystemLine(InheritedRequest(fd), error), nullptr) << fd;
        EXPECT_EQ(error, "inherited descriptor " + std::to_string(fd) + reason);
    }
    close(file);
    close(directory);
}

TEST(InheritedLine, SocketCarriesTheCallerInPlaceOfTheEnvironmentsStream) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // Standard I/O and ZORVANE_FD are not what the request names, so neither is used.
    test::ScopedEnv env("ZORVANE_FD", "x1");
    CommPort port(OpenSystemLine);
    port.UseInheritedDescriptor(ends[0]);
    int16_t answer = 0;
    port.PortOpen(1, answer, 0, 0, 0, 3, 1);
    ASSERT_TRUE(port.IsOpen()) << port.OpenError();
    EXPECT_EQ(answer, 6484);
    EXPECT_EQ(port.InputDescriptor(), ends[0]);
    port.SendString("hello");
    EXPECT_EQ(test::ReadCount(ends[1], 5), "hello");
    ASSERT_EQ(write(ends[1], "n", 1), 1);
    ASSERT_TRUE(test::WaitReadable(ends[0], 1000));
    EXPECT_EQ(port.CharsWaiting(), 1);
    EXPECT_EQ(port.ReadChar(), 'n');
    port.PortClose();
    EXPECT_NE(fcntl(ends[0], F_GETFD), -1) << "the BBS's descriptor stays open for a reopen";
    close(ends[0]);
    close(ends[1]);
}

TEST(InheritedLine, StandardStreamsAskedForAreUsedWhateverZorvaneFdSays) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The caller on standard input and output, and a ZORVANE_FD that names nothing usable.
        if (dup2(ends[1], 0) < 0 || dup2(ends[1], 1) < 0) _exit(10);
        setenv("ZORVANE_FD", "x1", 1);
        std::string error;
        std::unique_ptr<LineBackend> line = OpenSystemLine(InheritedRequest(0), error);
        if (line == nullptr) _exit(11);
        if (line->Describe() != "standard input") _exit(12);
        _exit(line->Send("ok") ? 0 : 13);
    }
    close(ends[1]);
    EXPECT_EQ(test::ReadCount(ends[0], 2), "ok");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(ends[0]);
}

TEST(InheritedLine, ClosedDescriptorIsAnUnopenedPortThatRaisesTheCarrierEvent) {
    CommPort port(OpenSystemLine);
    const int closed = ClosedDescriptor();
    port.UseInheritedDescriptor(closed);
    int16_t answer = 0;
    port.PortOpen(1, answer, 0, 0, 0, 3, 1);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(port.OpenError(),
              "inherited descriptor " + std::to_string(closed) + ": Bad file descriptor");
    EXPECT_TRUE(port.LossReported());
}

}  // namespace
}  // namespace zorvane
