#pragma once
// The client's end of a seat: a connection to the socket at a seat's path that is kept only
// when the process listening there is a door of this program's own user or root. Anyone who
// can put a socket at that path could otherwise read what the SysOp types and write to the
// SysOp's terminal; nothing is sent before the listener is known.
#include <sys/types.h>

#include <optional>
#include <string>

namespace zorvane {

/// The process at the other end of a connected Unix socket, as the kernel saw it connect or
/// listen (SO_PEERCRED).
struct SocketPeer {
    uid_t uid = 0;
    pid_t pid = 0;
};
std::optional<SocketPeer> PeerOf(int fd);

struct SeatConnection {
    enum class Outcome {
        kConnected,  ///< `fd` is a connection to a door of a trusted user
        kNoDoor,     ///< nothing listens there (no socket, or one left by a door that is gone)
        kBusy,       ///< a listener whose queue of new connections is full
        kRefused,    ///< the listener is another user's: the connection was closed unused
    };
    Outcome outcome = Outcome::kNoDoor;
    int fd = -1;          ///< with kConnected: non-blocking, close-on-exec, the caller's to close
    SocketPeer listener;  ///< with kConnected and kRefused
    /// Without a connection, why: the path, the system's reason or the listener's owner.
    std::string refusal;
};

/// Connects to the seat at `path` without waiting, and checks who listens there.
SeatConnection ConnectToSeat(const std::string& path);

}  // namespace zorvane
