/*
 * Opens a non-blocking Unix socket to a seat and hands it out only after the kernel's record of
 * the listener's user has passed the check. ConnectToSeat goes from path to address to connection,
 * then asks PeerOf who listens. Each early return leaves fd at -1 and a reason in refusal, and a
 * socket already opened is closed first. On success the descriptor passes to the caller.
 */
#include "platform/seat/seat_connect.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/os/user_names.h"

namespace zorvane {

std::optional<SocketPeer> PeerOf(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials) {
        return std::nullopt;
    }
    return SocketPeer{credentials.uid, credentials.pid};
}

SeatConnection ConnectToSeat(const std::string& path) {
    using Outcome = SeatConnection::Outcome;
    SeatConnection connection;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit as well, so a path exactly as long as sun_path is already too
    // long.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        connection.refusal = "no door answers at " + path + " (the path is too long)";
        return connection;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        connection.refusal = std::string("no socket for the seat: ") + std::strerror(errno);
        return connection;
    }
    // A Unix socket connects at once or not at all; a full queue says EAGAIN rather than wait.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Saved before close(), which may overwrite errno; the outcome and the text below both
        // depend on it.
        const int error = errno;
        close(fd);
        connection.outcome = error == EAGAIN ? Outcome::kBusy : Outcome::kNoDoor;
        connection.refusal = error == EAGAIN
                                 ? "the seat at " + path + " is busy: try again"
                                 : "no door answers at " + path + " (" + std::strerror(error) + ")";
        return connection;
    }
    const std::optional<SocketPeer> peer = PeerOf(fd);
    // A listener whose credentials cannot be read is refused like a stranger's, and the test order
    // keeps an empty peer from being dereferenced.
    if (!peer || !IsOwnUserOrRoot(peer->uid)) {
        close(fd);
        connection.outcome = Outcome::kRefused;
        if (peer) connection.listener = *peer;
        connection.refusal = "refused " + path + ": " +
                             (peer ? "it is held by " + UserName(peer->uid) + " (process " +
                                         std::to_string(peer->pid) + ")"
                                   : std::string("its listener cannot be told")) +
                             ", not by a door of " + TrustedUsers();
        return connection;
    }
    connection.outcome = Outcome::kConnected;
    connection.fd = fd;
    connection.listener = *peer;
    return connection;
}

}  // namespace zorvane
