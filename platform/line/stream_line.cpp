#include "platform/line/stream_line.h"

#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/line/caller_descriptors.h"
#include "platform/line/inherited_descriptors.h"
#include "platform/os/signals.h"
#include "platform/os/terminal_modes.h"

namespace zorvane {
namespace line_io {
namespace {

// One call takes at most this much, so a flooding caller cannot keep the door in Receive.
constexpr size_t kReadBudget = 64 * 1024;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ssize_t WriteSome(int fd, bool socket, const char* data, size_t size) {
    if (socket) return ::send(fd, data, size, MSG_NOSIGNAL);
    return ::write(fd, data, size);
}

// Sleeps until `fd` can take more output, a hang-up signal arrives or `timeoutMs` passes. False
// when poll says the descriptor is broken or hung up (a write would only fail).
bool WaitWritable(int fd, int timeoutMs) {
    // The signal's wake descriptor too: a SIGHUP that came just before the poll would otherwise
    // leave the door waiting out the stall limit.
    pollfd p[2] = {{fd, POLLOUT, 0}, {HangupWakeDescriptor(), POLLIN, 0}};
    int ready = ::poll(p, p[1].fd >= 0 ? 2 : 1, timeoutMs);
    if (ready < 0) return errno == EINTR;
    return (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

}  // namespace

bool ReadArrived(int fd, bool terminal, std::string& out) {
    char buffer[4096];
    size_t taken = 0;
    while (taken < kReadBudget) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<size_t>(n));
            taken += static_cast<size_t>(n);
            continue;
        }
        if (n == 0) {
            // A raw terminal gives 0 for "nothing waiting"; its hang-up shows in poll. Anywhere
            // else it is the end of file: the BBS or the caller closed the stream.
            if (terminal) break;
            return false;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        return false;  // EIO from a terminal whose other side closed, reset sockets, ...
    }
    return !ReportsHangup(fd);
}

bool ReportsHangup(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    if (p.revents & (POLLERR | POLLNVAL)) return true;
    // A hang-up with bytes still waiting is left to the next read, so nothing is lost.
    return (p.revents & POLLHUP) && !(p.revents & POLLIN);
}

bool WriteAll(int fd, bool socket, std::string_view bytes, int stallLimitMs) {
    size_t done = 0;
    int64_t lastProgress = NowMs();
    while (done < bytes.size()) {
        ssize_t n = WriteSome(fd, socket, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            lastProgress = NowMs();
            continue;
        }
        if (n < 0 && errno == EINTR) {
            if (HangupSignalled()) return false;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The caller's buffer is full: wait for room, but not longer than the stall limit
            // measured from the last byte the caller took.
            int64_t left = stallLimitMs - (NowMs() - lastProgress);
            if (left <= 0) return false;
            if (!WaitWritable(fd, static_cast<int>(left))) return false;
            if (HangupSignalled()) return false;
            continue;
        }
        return false;  // EPIPE, ECONNRESET, EIO, ...
    }
    return true;
}

bool IsSocket(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

bool IsPtySlave(int fd) {
    // The numbers Linux gives the slaves of /dev/ptmx.
    constexpr unsigned kFirstPtySlaveMajor = 136;
    constexpr unsigned kLastPtySlaveMajor = 143;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned deviceMajor = major(st.st_rdev);
    return deviceMajor >= kFirstPtySlaveMajor && deviceMajor <= kLastPtySlaveMajor;
}

void WaitQueueEmpty(int fd, int limitMs) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    // A pipe counts its bytes from either end; a socket and a terminal their output queue
    // (SIOCOUTQ, a socket's, is the same request as TIOCOUTQ).
    const unsigned long request = S_ISFIFO(st.st_mode) ? FIONREAD : TIOCOUTQ;
    constexpr int kLongestLookMs = 16;
    const int64_t until = NowMs() + limitMs;
    for (int sleepMs = 1;; sleepMs = std::min(sleepMs * 2, kLongestLookMs)) {
        int queued = 0;
        if (::ioctl(fd, request, &queued) != 0 || queued <= 0) return;
        const int64_t left = until - NowMs();
        if (left <= 0 || HangupSignalled()) return;
        // Asked for no event, poll still reports a hang-up at once.
        pollfd p[2] = {{fd, 0, 0}, {HangupWakeDescriptor(), POLLIN, 0}};
        const int wait = static_cast<int>(std::min<int64_t>(sleepMs, left));
        const int ready = ::poll(p, p[1].fd >= 0 ? 2 : 1, wait);
        if (ready > 0 && (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    }
}

termios RawModes(const termios& modes) {
    termios raw = modes;
    raw.c_iflag &= ~(IGNBRK |  // a break arrives as a byte, not dropped
                     BRKINT |  // ... and sends no signal
                     PARMRK |  // no parity marking bytes inserted
                     ISTRIP |  // all 8 bits of every byte
                     INLCR |   // LF stays LF
                     IGNCR |   // CR is not dropped
                     ICRNL |   // CR stays CR (the door reads Enter as 13)
                     IUCLC |   // no case folding
                     IXON |    // Ctrl-S / Ctrl-Q are keys, not output flow control
                     IXOFF |   // the terminal sends no flow control of its own
                     IXANY);   // no key restarts stopped output
    raw.c_oflag &= ~(OPOST |   // bytes go out exactly as the door sends them
                     ONLCR |   // LF is not turned into CR LF
                     OCRNL);   // CR is not turned into LF
    raw.c_lflag &= ~(ECHO |    // the door does its own echo
                     ECHONL |  // not even newlines are echoed
                     ICANON |  // every byte arrives at once, no line editing
                     ISIG |    // Ctrl-C, Ctrl-\ and Ctrl-Z are keys, not signals
                     IEXTEN);  // no Ctrl-V literal-next or other extensions
    raw.c_cflag &= ~(CSIZE |   // replaced by CS8 below
                     PARENB);  // no parity bit
    raw.c_cflag |= CS8 |       // 8-bit bytes (CP437 art, file transfers)
                   CREAD;      // the receiver is on
    raw.c_cc[VMIN] = 0;        // a read returns whatever is there ...
    raw.c_cc[VTIME] = 0;       // ... without waiting
    return raw;
}

}  // namespace line_io

StreamLine::StreamLine(int readFd, int writeFd, std::string description, int stallLimitMs)
    : readFd_(readFd),
      writeFd_(writeFd),
      description_(std::move(description)),
      stallLimitMs_(stallLimitMs),
      writeSocket_(line_io::IsSocket(writeFd)),
      readTerminal_(::isatty(readFd) != 0) {
    // What is meant for the SysOp must never go out on the caller's line (standard error is
    // often the same terminal).
    NoteCallerDescriptor(readFd_);
    NoteCallerDescriptor(writeFd_);
    // Every original flag is read before any is changed: standard input and output often
    // share one open file, and the second read would otherwise see our O_NONBLOCK.
    int fds[2] = {readFd_, writeFd_};
    int count = readFd_ == writeFd_ ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        int flags = ::fcntl(fds[i], F_GETFL);
        if (flags >= 0) flags_[i] = {fds[i], flags};
    }
    for (const auto& saved : flags_) {
        if (saved.fd >= 0) ::fcntl(saved.fd, F_SETFL, saved.flags | O_NONBLOCK);
    }
    // What one step draws goes out at once on TCP, not held back until the caller's side
    // acknowledges the last piece (a caller's echo would lag by the peer's delayed ACK).
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    if (writeSocket_ && IsInternetSocket(writeFd_) &&
        ::getsockopt(writeFd_, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length) == 0) {
        savedNoDelay_ = noDelay;
        const int on = 1;
        ::setsockopt(writeFd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    TakeOverTerminals();
}

StreamLine::~StreamLine() {
    if (savedNoDelay_ >= 0) {
        ::setsockopt(writeFd_, IPPROTO_TCP, TCP_NODELAY, &savedNoDelay_, sizeof savedNoDelay_);
    }
    RestoreTerminals();
    for (int i = 1; i >= 0; --i) {
        if (flags_[i].fd >= 0) ::fcntl(flags_[i].fd, F_SETFL, flags_[i].flags);
    }
}

void StreamLine::TakeOverTerminals() {
    // Some BBS packages give native doors a pty in cooked mode; the door needs every byte as
    // typed and its output untouched. Both ends are one terminal most of the time.
    struct stat readStat {
    }, writeStat{};
    bool same = readFd_ == writeFd_ ||
                (::fstat(readFd_, &readStat) == 0 && ::fstat(writeFd_, &writeStat) == 0 &&
                 readStat.st_dev == writeStat.st_dev && readStat.st_ino == writeStat.st_ino);
    int fds[2] = {readFd_, writeFd_};
    int count = same ? 1 : 2;
    int slot = 0;
    for (int i = 0; i < count; ++i) {
        termios modes{};
        if (!::isatty(fds[i]) || ::tcgetattr(fds[i], &modes) != 0) continue;
        terminals_[slot++] = {fds[i], modes};
    }
    for (auto& saved : terminals_) {
        if (saved.fd < 0) continue;
        // The modes to put back are the BBS's, also when an earlier line on this terminal left
        // it in raw mode (the idle refresh) or start-up took it over already.
        saved.modes = OriginalModes(saved.fd, saved.modes);
        termios raw = line_io::RawModes(saved.modes);
        ::tcsetattr(saved.fd, TCSANOW, &raw);
    }
}

void StreamLine::RestoreTerminals() {
    for (int i = 1; i >= 0; --i) {
        const auto& saved = terminals_[i];
        if (saved.fd < 0) continue;
        if (keepModes_) {
            LeaveModesWithDevice(saved.fd);
        } else {
            PutBackOriginalModes(saved.fd);
        }
    }
}

bool StreamLine::Receive(std::string& out) {
    if (hungUp_) return false;
    if (!line_io::ReadArrived(readFd_, readTerminal_, out)) hungUp_ = true;
    return !hungUp_;
}

bool StreamLine::Send(std::string_view bytes) {
    if (hungUp_) return false;
    if (!line_io::WriteAll(writeFd_, writeSocket_, bytes, stallLimitMs_)) hungUp_ = true;
    return !hungUp_;
}

bool StreamLine::WaitUntilSent(int limitMs) {
    if (hungUp_) return true;
    if (line_io::IsPtySlave(writeFd_)) return false;
    line_io::WaitQueueEmpty(writeFd_, limitMs);
    return true;
}

bool StreamLine::CarrierDetected() {
    if (!hungUp_ && line_io::ReportsHangup(readFd_)) hungUp_ = true;
    return !hungUp_ && !HangupSignalled();
}

namespace {

// ZORVANE_FD holds a descriptor number: digits only, small enough for an int.
bool ParseDescriptor(const char* text, int& fd) {
    size_t length = strlen(text);
    if (length == 0 || length > 9) return false;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    fd = static_cast<int>(strtol(text, nullptr, 10));
    return true;
}

bool IsNullDevice(int fd) {
    struct stat st = {};
    struct stat null = {};
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 &&
           st.st_rdev == null.st_rdev;
}

// An open descriptor the BBS handed over that can carry a caller. A number the BBS did not
// really pass (left close-on-exec) may hold one of the door's own files by now: that is no
// line. /dev/null (what a closed standard descriptor is given at start-up) carries nobody.
// A caller's stream is a socket, a terminal or a pipe; a file, a directory or a device such
// as /dev/zero only looks open (and /dev/zero would be an endless stream of keys).
bool DescriptorCarriesACaller(int fd, const std::string& name, std::string& error) {
    if (!WasInherited(fd)) {
        error = name + ": " + strerror(EBADF) + " (not open when the door started)";
        return false;
    }
    if (::fcntl(fd, F_GETFD) == -1) {
        error = name + ": " + strerror(errno);
        return false;
    }
    if (IsNullDevice(fd)) {
        error = name + ": /dev/null, no caller on it";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = name + ": " + strerror(errno);
        return false;
    }
    if (S_ISSOCK(st.st_mode) || S_ISFIFO(st.st_mode) || ::isatty(fd) != 0) return true;
    // A terminal whose other side has hung up answers its modes with EIO: it is still the
    // caller's line, one whose caller has gone (the door ends the call as a hang-up).
    if (S_ISCHR(st.st_mode) && errno == EIO) return true;
    error = name + ": not a socket, terminal or pipe";
    return false;
}

}  // namespace

std::unique_ptr<StreamLine> StreamLine::OpenInherited(int fd, std::string& error,
                                                      int stallLimitMs) {
    const std::string name = "inherited descriptor " + std::to_string(fd);
    if (!DescriptorCarriesACaller(fd, name, error)) return nullptr;
    return std::make_unique<StreamLine>(fd, fd, "descriptor " + std::to_string(fd), stallLimitMs);
}

RawCallerTerminals::RawCallerTerminals(const std::vector<int>& fds) {
    for (int fd : fds) {
        termios modes{};
        if (fd < 0 || !::isatty(fd) || ::tcgetattr(fd, &modes) != 0) continue;
        const termios raw = line_io::RawModes(OriginalModes(fd, modes));
        ::tcsetattr(fd, TCSANOW, &raw);
        fds_.push_back(fd);
    }
}

RawCallerTerminals::~RawCallerTerminals() {
    // Usually the line put them back already, when the door closed it at the end.
    for (int fd : fds_) PutBackOriginalModes(fd);
}

std::unique_ptr<StreamLine> StreamLine::OpenFromEnvironment(std::string& error, int stallLimitMs) {
    const char* named = getenv("ZORVANE_FD");
    if (named != nullptr && *named != '\0') {
        std::string name = std::string("ZORVANE_FD=") + named;
        int fd = -1;
        if (!ParseDescriptor(named, fd)) {
            error = name + ": not a descriptor number";
            return nullptr;
        }
        if (!DescriptorCarriesACaller(fd, name, error)) return nullptr;
        return std::make_unique<StreamLine>(fd, fd, "descriptor " + std::to_string(fd),
                                            stallLimitMs);
    }
    return OpenStandardStreams(error, stallLimitMs);
}

std::unique_ptr<StreamLine> StreamLine::OpenStandardStreams(std::string& error, int stallLimitMs) {
    if (!DescriptorCarriesACaller(STDIN_FILENO, "standard input", error)) return nullptr;
    if (!DescriptorCarriesACaller(STDOUT_FILENO, "standard output", error)) return nullptr;
    return std::make_unique<StreamLine>(STDIN_FILENO, STDOUT_FILENO, "standard input",
                                        stallLimitMs);
}

}  // namespace zorvane
