#include "platform/seat/seat_server.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/console/sysop_terminal.h"

namespace zorvane {
namespace {

constexpr size_t kMaxWaiting = 4;     // connections that do not hold the seat
constexpr size_t kMaxWatchers = 2;    // a browser view and one more
constexpr size_t kReadLimit = 16384;  // per peer and service, so a flood cannot hold the door
// A few whole frames in flight at most: a seat that reads slowly gets fresh frames when it
// catches up instead of a backlog of stale ones, and a stalled one holds little memory.
constexpr int kSendBuffer = 32 * 1024;

// The extended keys the SysOp's console gives a meaning to; any other one leaves the seat.
bool IsSysopKey(uint8_t code) {
    switch (code) {
        case scan::Up:
        case scan::Down:
        case scan::Left:
        case scan::Right:
        case scan::Home:
        case scan::F3:
        case scan::F4:
        case scan::F5:
        case scan::F7:
        case scan::F8:
        case scan::F9:
        case scan::F10:
        case scan::AltX:
        case scan::AltN:
            return true;
        default:
            return false;
    }
}

std::string KeyName(uint8_t code) {
    switch (code) {
        case scan::F1:
            return "F1";
        case scan::F2:
            return "F2";
        case scan::F6:
            return "F6";
        case scan::End:
            return "End";
        case scan::PgUp:
            return "Page Up";
        case scan::PgDn:
            return "Page Down";
        case scan::Ins:
            return "Insert";
        case scan::Del:
            return "Delete";
        default:
            return "an extended key";
    }
}

// From the password file itself: the name service library cannot be used by a static door.
std::string UserName(uid_t uid) {
    std::string text;
    const int fd = open("/etc/passwd", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < (1u << 20);) {
            text.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
    }
    const std::string number = std::to_string(uid);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        // name:password:uid:...
        const size_t nameEnd = line.find(':');
        const size_t uidStart =
            nameEnd == std::string_view::npos ? nameEnd : line.find(':', nameEnd + 1);
        if (uidStart != std::string_view::npos &&
            line.substr(uidStart + 1, number.size() + 1) == number + ":") {
            return std::string(line.substr(0, nameEnd));
        }
        start = end + 1;
    }
    return "user " + number;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when a door is listening at `path`.
bool SomeoneListens(const sockaddr_un& address) {
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool live =
        connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return live;
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return {};
    return path.substr(0, slash);
}

}  // namespace

SeatServer::~SeatServer() {
    if (holder_) Drop(holder_, "The call has ended.");
    for (auto& peer : waiting_) Drop(peer, "The call has ended.");
    for (auto& peer : watchers_) Drop(peer, "The call has ended.");
    if (listener_ >= 0) {
        close(listener_);
        // Only our own socket file: another door may have replaced it meanwhile.
        struct stat now {};
        if (lstat(path_.c_str(), &now) == 0 && S_ISSOCK(now.st_mode) && now.st_ino == inode_) {
            unlink(path_.c_str());
        }
    }
    if (epoll_ >= 0) close(epoll_);
}

std::string SeatServer::Open(const std::string& path) {
    sockaddr_un address{};
    if (!FillAddress(path, address)) return "the seat's path " + path + " is too long";
    const std::string folder = ParentFolder(path);
    if (!folder.empty() && mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        return "cannot make the folder " + folder + ": " + std::strerror(errno);
    }
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) return path + " is there and is not a seat";
        if (SomeoneListens(address)) return "another door holds the seat " + path;
        unlink(path.c_str());  // left by a door that is gone
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string("no socket for the seat: ") + std::strerror(errno);
    const mode_t saved = umask(0077);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int bindError = errno;
    umask(saved);
    if (bound != 0 || listen(fd, 4) != 0) {
        const std::string why = std::strerror(bound != 0 ? bindError : errno);
        close(fd);
        return "cannot listen at " + path + ": " + why;
    }
    chmod(path.c_str(), 0600);
    struct stat made {};
    if (lstat(path.c_str(), &made) == 0) inode_ = made.st_ino;
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) {
        close(fd);
        unlink(path.c_str());
        return std::string("no wait set for the seat: ") + std::strerror(errno);
    }
    listener_ = fd;
    path_ = path;
    frame_ = std::make_unique<FrameState>();
    AddToWait(listener_);
    if (watched_ >= 0) AddToWait(watched_);
    return {};
}

void SeatServer::AddToWait(int fd) {
    if (epoll_ < 0 || fd < 0) return;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
}

void SeatServer::RemoveFromWait(int fd) {
    if (epoll_ >= 0 && fd >= 0) epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
}

void SeatServer::Watch(int fd) {
    if (fd == watched_) return;
    RemoveFromWait(watched_);
    watched_ = fd;
    AddToWait(watched_);
}

void SeatServer::Accept() {
    for (;;) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;  // nothing more waiting (or a connection that went away meanwhile)
        }
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        ucred credentials{};
        socklen_t length = sizeof credentials;
        const bool known = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0;
        peer->uid = credentials.uid;
        peer->pid = credentials.pid;
        if (!known || (credentials.uid != geteuid() && credentials.uid != 0)) {
            Send(*peer, seat::kBye,
                 "Refused: this seat is open only to " + UserName(geteuid()) + " and root.");
            close(fd);
            continue;
        }
        if (waiting_.size() >= kMaxWaiting) {
            Send(*peer, seat::kBye, "Refused: too many seats are connecting at once.");
            close(fd);
            continue;
        }
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
        AddToWait(fd);
        waiting_.push_back(std::move(peer));
    }
}

void SeatServer::Flush(Peer& peer) {
    while (!peer.out.empty() && !peer.gone) {
        const ssize_t n =
            send(peer.fd, peer.out.data(), peer.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            peer.out.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;  // the seat reads slowly: the rest goes when it can take it
        } else {
            peer.gone = true;
        }
    }
    WatchWritable(peer, !peer.out.empty() && !peer.gone);
}

void SeatServer::WatchWritable(Peer& peer, bool watch) {
    if (epoll_ < 0 || peer.fd < 0 || peer.waitsToWrite == watch) return;
    epoll_event event{};
    event.events = EPOLLIN | (watch ? EPOLLOUT : 0u);
    event.data.fd = peer.fd;
    if (epoll_ctl(epoll_, EPOLL_CTL_MOD, peer.fd, &event) == 0) peer.waitsToWrite = watch;
}

void SeatServer::Send(Peer& peer, char type, std::string_view payload) {
    peer.out += seat::Encode(type, payload);
    Flush(peer);
}

void SeatServer::Drop(std::unique_ptr<Peer>& slot, const std::string& why) {
    if (!slot) return;
    if (!slot->gone && !why.empty()) Send(*slot, seat::kBye, why);
    RemoveFromWait(slot->fd);
    close(slot->fd);
    const bool held = slot == holder_;
    if (held) {
        decoder_ = KeyDecoder{};  // the keys it typed before it left still count
        shellRequested_ = false;
        if (frame_) frame_->last.reset();
    }
    slot.reset();
    if (held) AnnounceHolder();
}

void SeatServer::AnnounceHolder() {
    for (auto& watcher : watchers_) {
        if (watcher && !watcher->gone)
            Send(*watcher, seat::kHolder, holder_ ? holder_->who : std::string());
    }
}

void SeatServer::ReadPeer(Peer& peer) {
    char buffer[4096];
    size_t taken = 0;
    while (taken < kReadLimit) {
        const ssize_t n = recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            peer.in.Feed(std::string_view(buffer, static_cast<size_t>(n)));
            taken += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        peer.gone = true;  // closed, killed or reset: the seat has gone away
        return;
    }
}

void SeatServer::Attach(std::unique_ptr<Peer>& slot) {
    holder_ = std::move(slot);
    frame_->last.reset();
    decoder_ = KeyDecoder{};
    keys_.clear();
    shellRequested_ = false;
    AnnounceHolder();
}

void SeatServer::Handle(std::unique_ptr<Peer>& slot, const seat::Message& message) {
    const bool holds = slot == holder_;
    const auto readSize = [&](const std::string& text) {
        char* end = nullptr;
        const long rows = std::strtol(text.c_str(), &end, 10);
        const long columns = std::strtol(end, nullptr, 10);
        if (rows > 0 && columns > 0 && rows < 1000 && columns < 1000) {
            frame_->rows = static_cast<int>(rows);
            frame_->columns = static_cast<int>(columns);
        }
        frame_->last.reset();
    };
    switch (message.type) {
        case seat::kKeys:
            if (holds) decoder_.Feed(message.payload, nowMs_);
            break;
        case seat::kSize:
            if (holds) readSize(message.payload);
            break;
        case seat::kList:
            if (!holds) {
                Send(*slot, seat::kStatus, status_ ? status_() : std::string());
                Drop(slot, {});
            }
            break;
        case seat::kAttach: {
            if (holds) break;
            const size_t firstLine = message.payload.find('\n');
            const std::string size = message.payload.substr(0, firstLine);
            const std::string terminal = firstLine == std::string::npos
                                             ? std::string()
                                             : message.payload.substr(firstLine + 1);
            slot->who = UserName(slot->uid) + (terminal.empty() ? "" : " on " + terminal) +
                        " (process " + std::to_string(slot->pid) + ")";
            if (holder_) {
                Send(*slot, seat::kHeld, holder_->who);
                break;
            }
            Attach(slot);
            readSize(size);
            break;
        }
        case seat::kWatch:
            if (holds || !slot->who.empty()) break;
            if (watchers_.size() >= kMaxWatchers) {
                Drop(slot, "Refused: the console has as many watchers as it takes.");
                break;
            }
            slot->who = UserName(slot->uid) + " watching from " + message.payload.substr(0, 200) +
                        " (process " + std::to_string(slot->pid) + ")";
            watchers_.push_back(std::move(slot));
            // Its first frame follows with the door's next look at the console.
            Send(*watchers_.back(), seat::kHolder, holder_ ? holder_->who : std::string());
            break;
        case seat::kTakeOver:
            if (holds || slot->who.empty()) break;
            if (holder_) Drop(holder_, "Taken over by " + slot->who + ".");
            Attach(slot);
            break;
        default:
            break;  // kShellEnded outside a shell, or nothing the door knows
    }
}

void SeatServer::DecodeKeys(int64_t nowMs) {
    for (int key = decoder_.Next(nowMs); key >= 0 && holder_; key = decoder_.Next(nowMs)) {
        if (key != 0) {
            keys_.push_back(static_cast<uint8_t>(key));
            continue;
        }
        const int code = decoder_.Next(nowMs);
        if (code < 0) break;
        const auto scanCode = static_cast<uint8_t>(code);
        if (!IsSysopKey(scanCode)) {
            // The call goes on untouched; only the seat is left.
            Drop(holder_, "Left the seat: " + KeyName(scanCode) + " is no SysOp key.");
            return;
        }
        if (scanCode == scan::F5) shellRequested_ = true;
        keys_.push_back(0);
        keys_.push_back(scanCode);
    }
}

void SeatServer::Service(int64_t nowMs) {
    if (!IsOpen()) return;
    nowMs_ = nowMs;
    Accept();
    for (auto& peer : waiting_) {
        Flush(*peer);  // what it was told while its connection was full
        ReadPeer(*peer);
        while (peer && !peer->gone) {
            std::optional<seat::Message> message = peer->in.Next();
            if (!message) break;
            Handle(peer, *message);
        }
        if (peer && (peer->gone || peer->in.Broken())) Drop(peer, {});
    }
    std::erase_if(waiting_, [](const std::unique_ptr<Peer>& peer) { return peer == nullptr; });
    if (holder_) {
        ReadPeer(*holder_);
        while (holder_ && !holder_->gone) {
            std::optional<seat::Message> message = holder_->in.Next();
            if (!message) break;
            Handle(holder_, *message);
        }
        if (holder_ && (holder_->gone || holder_->in.Broken())) Drop(holder_, {});
    }
    if (holder_) Flush(*holder_);
    for (auto& watcher : watchers_) {
        Flush(*watcher);
        ReadPeer(*watcher);
        while (watcher->in.Next()) {
        }  // a watcher has nothing more to say
        if (watcher->gone || watcher->in.Broken()) Drop(watcher, {});
    }
    std::erase_if(watchers_, [](const std::unique_ptr<Peer>& peer) { return peer == nullptr; });
    DecodeKeys(nowMs);
}

int SeatServer::HolderKey(int64_t nowMs) {
    DecodeKeys(nowMs);  // a lone ESC becomes a key once its pause has passed
    if (keys_.empty()) return -1;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
}

void SeatServer::ShowWatchers(const ConsoleModel& screen) {
    if (watchers_.empty()) return;
    std::string cells;
    cells.reserve(seat::kCellsSize);
    cells += static_cast<char>(screen.CursorRow());
    cells += static_cast<char>(screen.CursorColumn());
    cells += static_cast<char>(screen.CursorVisible() ? 1 : 0);
    for (int row = 1; row <= ConsoleModel::kRows; ++row) {
        for (int column = 1; column <= ConsoleModel::kColumns; ++column) {
            const Cell cell = screen.At(row, column);
            cells += static_cast<char>(cell.ch);
            cells += static_cast<char>(cell.attr);
        }
    }
    const std::string status = status_ ? status_() : std::string();
    for (auto& watcher : watchers_) {
        Flush(*watcher);
        if (watcher->gone) {
            Drop(watcher, {});
            continue;
        }
        // Still reading the last one: it gets the console as it is then, once it has read.
        if (!watcher->out.empty()) continue;
        if (status != watcher->sentStatus) {
            watcher->sentStatus = status;
            Send(*watcher, seat::kStatus, status);
        }
        if (cells != watcher->sentCells) {
            watcher->sentCells = cells;
            Send(*watcher, seat::kCells, cells);
        }
    }
    std::erase_if(watchers_, [](const std::unique_ptr<Peer>& peer) { return peer == nullptr; });
}

void SeatServer::Show(const ConsoleModel& screen, bool bell) {
    ShowWatchers(screen);
    if (!holder_) return;
    Flush(*holder_);
    if (holder_->gone) {
        Drop(holder_, {});
        return;
    }
    // The last frame is still on its way: this one is skipped. The next one is drawn as the
    // difference from the last, which is what the seat will show once it has read it.
    if (!holder_->out.empty()) return;
    const SysopTerminal::Frame* previous = frame_->last ? &*frame_->last : nullptr;
    std::string bytes =
        SysopTerminal::RenderFrameDiff(previous, screen, true, frame_->rows, frame_->columns);
    if (bell) bytes += '\a';
    if (bytes.empty()) return;
    frame_->last = SysopTerminal::Frame::Of(screen);
    Send(*holder_, seat::kScreen, bytes);
}

void SeatServer::Invalidate() {
    if (frame_) frame_->last.reset();
}

bool SeatServer::TakeShellRequest() {
    const bool requested = shellRequested_ && holder_;
    shellRequested_ = false;
    return requested;
}

bool SeatServer::RunShell() {
    if (!holder_) return false;
    Send(*holder_, seat::kShell, {});
    // The door does nothing while the SysOp's shell runs, wherever it runs.
    while (holder_ && !holder_->gone) {
        pollfd ready{holder_->fd, static_cast<short>(POLLIN | (holder_->out.empty() ? 0 : POLLOUT)),
                     0};
        if (poll(&ready, 1, -1) < 0 && errno != EINTR) break;
        Flush(*holder_);
        ReadPeer(*holder_);
        bool ended = false;
        while (std::optional<seat::Message> message = holder_->in.Next()) {
            if (message->type == seat::kShellEnded) ended = true;
            if (message->type == seat::kSize) Handle(holder_, *message);
        }
        if (ended) break;
    }
    if (holder_ && (holder_->gone || holder_->in.Broken())) Drop(holder_, {});
    frame_->last.reset();  // the shell has left the seat's terminal as it liked
    return true;
}

std::string SeatPath(int node) {
    if (const char* path = std::getenv("ZORVANE_SEAT"); path != nullptr && *path != '\0') {
        return path;
    }
    return "seats/node" + std::to_string(node);
}

}  // namespace zorvane
