#include "platform/seat/seat_server.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/console/sysop_terminal.h"
#include "platform/os/user_names.h"
#include "platform/seat/seat_connect.h"

namespace zorvane {
namespace {

constexpr size_t kMaxWaiting = 4;       // connections that do not hold the seat
constexpr size_t kMaxWatchers = 2;      // a browser view and one more
constexpr int64_t kIntroduceMs = 1000;  // a connection says what it wants by then or is dropped
constexpr size_t kReadLimit = 16384;    // per peer and service, so a flood cannot hold the door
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

// The seat's own time for the keys that arrive while the door sleeps in the shell's wait.
int64_t SteadyNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The folder the seat's name is made in ("." for a bare name).
std::string ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Octal(mode_t mode) {
    std::string digits;
    for (int shift = 9; shift >= 0; shift -= 3) {
        digits += static_cast<char>('0' + ((mode >> shift) & 7));
    }
    return digits;
}

// Why the seat cannot be trusted in `folder`, or empty. Whoever may write there could remove
// the seat's socket and put their own in its place; in a sticky folder (/tmp) others cannot
// remove or rename what is not theirs, and a name taken first is found by Open.
std::string UntrustedFolder(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        return "cannot look at the seat's folder " + folder + ": " + std::strerror(errno);
    }
    if (!IsOwnUserOrRoot(info.st_uid)) {
        return "the seat's folder " + folder + " belongs to " + UserName(info.st_uid) +
               ", not to " + TrustedUsers();
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0) {
        return "the seat's folder " + folder + " can be written by others (mode " +
               Octal(info.st_mode & 07777) + ")";
    }
    return {};
}

// Makes way for this session's seat at `path`, where a socket file `existing` is: false (and
// why in `note`) when it cannot. A note is also left for what was replaced that may still run.
bool MakeWay(const std::string& path, const sockaddr_un& address, const struct stat& existing,
             std::string& note) {
    if (!IsOwnUserOrRoot(existing.st_uid)) {
        // Not another door: only a door of this user or root could serve the SysOp here.
        note = "a socket of " + UserName(existing.st_uid) + " sat at " + path + ", the seat's path";
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            note += ", and it cannot be removed (" + std::string(std::strerror(errno)) + ")";
            return false;
        }
        note += "; it was removed";
        return true;
    }
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe >= 0 &&
        connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        // An earlier door of this node still runs: its caller has gone, as the BBS has started
        // this one. The SysOp watches the live call; the old door is told to let its seat go.
        const std::optional<SocketPeer> peer = PeerOf(probe);
        const std::string process = peer ? "process " + std::to_string(peer->pid) : "a process";
        const std::string bye = seat::Encode(seat::kGiveWay, {});
        send(probe, bye.data(), bye.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        note = "the seat " + path + " was held by " + process +
               ", an earlier door of this node; this call has the seat now" +
               (peer ? " (if that door still runs, end it: kill " + std::to_string(peer->pid) + ")"
                     : "");
    } else if (probe >= 0 && errno == EAGAIN) {
        note = "the seat " + path +
               " was held by a door that does not take connections; this call "
               "has the seat now";
    }  // else: left by a door that is gone
    if (probe >= 0) close(probe);
    unlink(path.c_str());
    return true;
}

}  // namespace

SeatServer::~SeatServer() {
    if (holder_) Drop(holder_, "The call has ended.");
    for (auto& peer : waiting_) Drop(peer, "The call has ended.");
    for (auto& peer : watchers_) Drop(peer, "The call has ended.");
    if (listener_ >= 0) {
        close(listener_);
        // Only our own socket file: a newer door of this node may have replaced it meanwhile.
        struct stat now {};
        if (lstat(path_.c_str(), &now) == 0 && S_ISSOCK(now.st_mode) && now.st_ino == inode_ &&
            now.st_ctim.tv_sec == changed_.tv_sec && now.st_ctim.tv_nsec == changed_.tv_nsec) {
            unlink(path_.c_str());
        }
    }
    if (timer_ >= 0) close(timer_);
    if (epoll_ >= 0) close(epoll_);
}

SeatServer::Opening SeatServer::Open(const std::string& path) {
    sockaddr_un address{};
    if (!FillAddress(path, address)) return {.note = "the seat's path " + path + " is too long"};
    const std::string folder = ParentFolder(path);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        return {.note = "cannot make the folder " + folder + ": " + std::strerror(errno)};
    }
    if (std::string why = UntrustedFolder(folder); !why.empty()) return {.note = why};
    std::string note;
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) return {.note = path + " is there and is not a seat"};
        if (!MakeWay(path, address, existing, note)) return {.note = note};
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return {.note = std::string("no socket for the seat: ") + std::strerror(errno)};
    // The name is made with mode 0600: no moment exists at which it is open to others, and no
    // later chmod can follow a link put in its place.
    const mode_t saved = umask(0177);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int bindError = errno;
    umask(saved);
    if (bound != 0 || listen(fd, 4) != 0) {
        const std::string why = std::strerror(bound != 0 ? bindError : errno);
        close(fd);
        return {.note =
                    (note.empty() ? "" : note + "; ") + "cannot listen at " + path + ": " + why};
    }
    struct stat made {};
    if (lstat(path.c_str(), &made) == 0) {
        inode_ = made.st_ino;
        changed_ = made.st_ctim;
    }
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (epoll_ < 0 || timer_ < 0) {
        const std::string why = std::strerror(errno);
        close(fd);
        unlink(path.c_str());
        return {.note = "no wait set for the seat: " + why};
    }
    listener_ = fd;
    path_ = path;
    frame_ = std::make_unique<FrameState>();
    AddToWait(listener_);
    AddToWait(timer_);
    if (watched_ >= 0) AddToWait(watched_);
    return {.listening = true, .note = note};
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
    while (waiting_.size() < kMaxWaiting) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;  // nothing more waiting (or a connection that went away meanwhile)
        }
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        const std::optional<SocketPeer> credentials = PeerOf(fd);
        if (!credentials || !IsOwnUserOrRoot(credentials->uid)) {
            Send(*peer, seat::kBye, "Refused: this seat is open only to " + TrustedUsers() + ".");
            close(fd);
            continue;
        }
        peer->uid = credentials->uid;
        peer->pid = credentials->pid;
        peer->introduceByMs = nowMs_ + kIntroduceMs;
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
        AddToWait(fd);
        waiting_.push_back(std::move(peer));
    }
    // Full: new connections queue in the socket's backlog (their connect fails once it is full)
    // until a place frees, and the listener leaves the wait so a queued one wakes nothing.
    if (accepting_) {
        RemoveFromWait(listener_);
        accepting_ = false;
    }
}

void SeatServer::DropSilent() {
    for (auto& peer : waiting_) {
        if (peer && peer->introduceByMs != 0 && nowMs_ >= peer->introduceByMs) {
            Drop(peer, "Refused: the seat was not asked for in time.");
        }
    }
    std::erase_if(waiting_, [](const std::unique_ptr<Peer>& peer) { return peer == nullptr; });
    if (!accepting_ && waiting_.size() < kMaxWaiting && listener_ >= 0) {
        accepting_ = true;
        AddToWait(listener_);
        Accept();
    }
}

void SeatServer::SetTimer() {
    if (timer_ < 0) return;
    int64_t dueMs = 0;
    for (const auto& peer : waiting_) {
        if (peer->introduceByMs != 0 && (dueMs == 0 || peer->introduceByMs < dueMs)) {
            dueMs = peer->introduceByMs;
        }
    }
    if (dueMs == timerDueMs_) return;  // set as it is: no call for it
    timerDueMs_ = dueMs;
    itimerspec when{};  // all zero: stopped
    if (dueMs != 0) {
        const int64_t inMs = std::max<int64_t>(dueMs - nowMs_, 1);
        when.it_value.tv_sec = static_cast<time_t>(inMs / 1000);
        when.it_value.tv_nsec = static_cast<long>(inMs % 1000) * 1000000;
    }
    timerfd_settime(timer_, 0, &when, nullptr);
}

void SeatServer::GiveWay() {
    if (holder_) Drop(holder_, "A new call on this node has taken its seat.");
    for (auto& peer : waiting_) Drop(peer, "A new call on this node has taken its seat.");
    RemoveFromWait(listener_);
    close(listener_);
    listener_ = -1;  // the path is the newer session's: the end leaves it alone
    close(timer_);
    timer_ = -1;
    close(epoll_);
    epoll_ = -1;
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
        case seat::kPing:
            Send(*slot, seat::kPong, {});
            break;
        case seat::kGiveWay:
            if (!holds) GiveWay();
            break;
        case seat::kList:
            if (!holds) {
                Send(*slot, seat::kStatus, status_ ? status_() : std::string());
                Drop(slot, {});
            }
            break;
        case seat::kAttach: {
            if (holds) break;
            slot->introduceByMs = 0;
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
            slot->introduceByMs = 0;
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
        case seat::kShellEnded:
            if (holds) shellEnded_ = true;
            break;
        default:
            break;  // nothing the door knows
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
    uint64_t expirations = 0;  // read when it has run out, so it is quiet until set anew
    if (timerDueMs_ != 0 && read(timer_, &expirations, sizeof expirations) > 0) timerDueMs_ = 0;
    if (accepting_) Accept();
    for (auto& peer : waiting_) {
        if (!IsOpen()) break;  // given way to a newer session of this node
        Flush(*peer);          // what it was told while its connection was full
        ReadPeer(*peer);
        while (peer) {
            std::optional<seat::Message> message = peer->in.Next();
            if (!message) break;
            // A connection that has gone is not served; a newer door's word still counts (it
            // closes as soon as it has said it).
            if (peer->gone && message->type != seat::kGiveWay) continue;
            Handle(peer, *message);
        }
        if (peer && (peer->gone || peer->in.Broken())) Drop(peer, {});
    }
    std::erase_if(waiting_, [](const std::unique_ptr<Peer>& peer) { return peer == nullptr; });
    if (!IsOpen()) return;
    DropSilent();
    SetTimer();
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

SeatServer::ShellEnd SeatServer::RunShell(const CallWatch& call) {
    if (!holder_) return ShellEnd::kNoSeat;
    shellEnded_ = false;
    Send(*holder_, seat::kShell, {});
    const Peer* const sitting = holder_.get();
    // The local keyboard is not read meanwhile: its keys must not wake the wait.
    const int keyboard = watched_;
    Watch(-1);
    ShellEnd end = ShellEnd::kEnded;
    // The door draws nothing while the SysOp's shell runs, wherever it runs; it only serves
    // the seat and watches the call. Keys the holder sent before its shell started wait for
    // the door as ever.
    while (holder_.get() == sitting && !shellEnded_) {
        if (call.Ended()) {
            end = ShellEnd::kCallEnded;
            break;
        }
        const int fds[] = {epoll_};
        SleepWatchingCall(call, fds);
        Service(SteadyNowMs());
    }
    Watch(keyboard);
    if (frame_) frame_->last.reset();  // the shell has left the seat's terminal as it liked
    return end;
}

std::string SeatPath(int node) {
    if (const char* path = std::getenv("ZORVANE_SEAT"); path != nullptr && *path != '\0') {
        return path;
    }
    return "seats/node" + std::to_string(node);
}

}  // namespace zorvane
