// The seat client's check of who listens at a seat's path, with real sockets.
#include "platform/seat/seat_connect.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/temp_dir.h"
#include "support/unix_address.h"
#include "support/unprivileged.h"

namespace zorvane {
namespace {

// Opens real Unix sockets in a temporary directory and checks what ConnectToSeat reports about the
// process at the other end. Listen binds and listens at a path and returns a descriptor its caller
// must close, or -1 with the socket already closed. The tests cover a listener of the same user, a
// path where nothing answers, and a listener of another user. The kernel completes a connect from
// the listen backlog, so the first test needs no accept and can be both ends in one process; the
// last one needs a child process under another uid.
int Listen(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = test::UnixAddress(path);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 1) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(SeatConnect, ListenerOfTheOwnUserIsConnectedAndNamed) {
    TempDir dir;
    const int listener = Listen(dir.PathOf("seat"));
    ASSERT_GE(listener, 0);
    const SeatConnection connection = ConnectToSeat(dir.PathOf("seat"));
    ASSERT_EQ(connection.outcome, SeatConnection::Outcome::kConnected) << connection.refusal;
    EXPECT_EQ(connection.listener.uid, geteuid());
    EXPECT_EQ(connection.listener.pid, getpid());
    EXPECT_NE(fcntl(connection.fd, F_GETFL) & O_NONBLOCK, 0);
    close(connection.fd);
    close(listener);
}

TEST(SeatConnect, NothingListeningIsNoDoor) {
    TempDir dir;
    EXPECT_EQ(ConnectToSeat(dir.PathOf("missing")).outcome, SeatConnection::Outcome::kNoDoor);
    const int listener = Listen(dir.PathOf("stale"));
    close(listener);  // the file stays, as a killed door leaves it
    const SeatConnection stale = ConnectToSeat(dir.PathOf("stale"));
    EXPECT_EQ(stale.outcome, SeatConnection::Outcome::kNoDoor);
    EXPECT_NE(stale.refusal.find("no door answers at " + dir.PathOf("stale")), std::string::npos);
    EXPECT_EQ(ConnectToSeat(std::string(200, 'x')).outcome, SeatConnection::Outcome::kNoDoor);
}

TEST(SeatConnect, ListenerOfAnotherUserIsRefusedUnused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
    TempDir dir;
    // The child runs under another uid and needs write permission on the directory to create its
    // socket file there.
    chmod(dir.path().c_str(), 0777);
    const std::string path = dir.PathOf("seat");
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    // The other user's listener says how many bytes the connection sent before it closed.
    const pid_t child = test::StartUnprivileged([&] {
        const int listener = Listen(path);
        // The byte goes out only after listen succeeded, so the parent cannot connect too early.
        if (listener < 0 || write(ready[1], "r", 1) != 1) return 100;
        const int fd = accept(listener, nullptr, nullptr);
        char buffer[64];
        ssize_t total = 0;
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) total += n;
        return total > 0 ? 1 : 0;
    });
    // With the parent's copy of the write end closed, a child that exits early gives end of file
    // at the read below instead of a hang.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    const SeatConnection connection = ConnectToSeat(path);
    EXPECT_EQ(connection.outcome, SeatConnection::Outcome::kRefused);
    EXPECT_EQ(connection.fd, -1);
    EXPECT_EQ(connection.listener.uid, test::kUnprivilegedUid);
    EXPECT_EQ(connection.listener.pid, child);
    EXPECT_EQ(connection.refusal, "refused " + path + ": it is held by nobody (process " +
                                      std::to_string(child) + "), not by a door of root");
    EXPECT_EQ(test::WaitUnprivileged(child), 0) << "nothing was sent to it";
}

}  // namespace
}  // namespace zorvane
