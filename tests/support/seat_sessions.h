#pragma once
// The SysOp's seat of a running session, from the tests' side: `zorvane seat` on a pty of its
// own beside a RemoteSession, and a seat client speaking the socket's messages itself.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/seat/seat_protocol.h"
#include "support/pty_session.h"
#include "support/remote_session.h"
#include "support/temp_dir.h"
#include "support/unix_address.h"
#include "support/vterm_screen.h"

namespace zorvane::test {

/// Where the door serves the seat of the samples' caller: the sample DOOR.SYS is node 2's.
inline constexpr char kSeatOfNode2[] = "seats/node2";

/// A door with no console of its own, both screens in Unicode so they compare cell for cell.
inline DoorStart Headless() {
    DoorStart start;
    start.headless = true;
    start.extraArguments = {"/UTF8"};
    return start;
}

/// True when `path` is a socket (and not a link to one).
inline bool IsSocket(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

/// `zorvane seat <which>` on an 80 x 25 terminal of its own, in the door's folder.
inline std::unique_ptr<PtySession> SitDown(const TempDir& dir, const std::string& which = "2",
                                           const std::map<std::string, std::string>& env = {}) {
    return std::make_unique<PtySession>(ZORVANE_BINARY, std::vector<std::string>{"seat", which},
                                        dir.path(), env);
}

/// Where rows 1-23 of the seat and the caller's screen differ, cell by cell; empty when alike.
inline std::string CallerRowsDiffer(const VtermScreen& seat, const VtermScreen& caller) {
    for (int row = 1; row <= 23; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (seat.CharAt(row, column) != caller.CharAt(row, column) ||
                seat.AttributeAt(row, column) != caller.AttributeAt(row, column)) {
                return "row " + std::to_string(row) + " column " + std::to_string(column) +
                       ": seat " + seat.RowText(row) + "\ncaller " + caller.RowText(row);
            }
        }
    }
    return {};
}

/// Serves the door's session while waiting for the seat's terminal.
inline bool WaitForSeat(RemoteSession& session, PtySession& seat, const std::function<bool()>& done,
                        std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        session.WaitUntil([] { return false; }, 20ms);
        seat.WaitUntil([] { return false; }, 20ms);
    }
    return done();
}

/// True once the seat shows the caller's rows and the SysOp's status rows.
inline bool SeatShowsCaller(RemoteSession& session, PtySession& seat,
                            std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return WaitForSeat(
        session, seat,
        [&] {
            return CallerRowsDiffer(seat.Screen(), session.CallerScreen()).empty() &&
                   seat.Row(25).find("HOME=Help") != std::string::npos;
        },
        limit);
}

/// The seat's whole screen, one row per line.
inline std::string SeatText(const PtySession& seat) {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += seat.Row(row) + "\n";
    return text;
}

/// A seat client speaking the socket's messages itself.
class RawSeat {
  public:
    explicit RawSeat(const std::string& path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = UnixAddress(path);
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawSeat() { close(fd_); }
    RawSeat(const RawSeat&) = delete;
    RawSeat& operator=(const RawSeat&) = delete;
    bool Connected() const { return connected_; }
    bool Send(char type, std::string_view payload) {
        const std::string bytes = seat::Encode(type, payload);
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    /// The next message within `limit`; none when the door closed the connection or was silent.
    std::optional<seat::Message> Read(std::chrono::milliseconds limit) {
        using namespace std::chrono;
        const auto until = steady_clock::now() + limit;
        for (;;) {
            if (auto message = reader_.Next()) return message;
            const auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(std::max<int64_t>(left, 0))) <= 0)
                return std::nullopt;
            char buffer[65536];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
                return std::nullopt;
            }
            reader_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
        }
    }
    /// True once a Read has found the connection closed by the door.
    bool Closed() const { return closed_; }
    /// Bytes the door has sent that are not read yet.
    int Queued() const {
        int queued = 0;
        ioctl(fd_, FIONREAD, &queued);
        return queued;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    seat::MessageReader reader_;
};

}  // namespace zorvane::test
