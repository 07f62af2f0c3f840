#include "platform/console/sysop_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "platform/os/signals.h"
#include "platform/text/cp437.h"

namespace zorvane {
namespace {

// What the terminal gets at the end, and from the crash handler: plain colours, the cursor
// shown, a fresh line for the shell prompt.
constexpr char kResetText[] = "\x1b[0m\x1b[?25h\r\n";
constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr int kWriteTimeoutMs = 2000;  // a terminal stuck longer than this loses the frame
constexpr size_t kReadLimit = 4096;    // per call, so a flood cannot hold the door up

// PC colour order (black, blue, green, cyan, red, magenta, brown, white) to the ANSI digit.
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

bool LocaleWantsUtf8() {
    // The first of LC_ALL, LC_CTYPE and LANG that is set names the character set in use.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        std::string lower(value);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
    }
    return false;
}

bool SameDevice(const struct stat& a, const struct stat& b) {
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// /dev/tty has a device number of its own, so a caller line that is our controlling terminal
// is recognised by its session instead.
bool IsControllingTerminal(int fd) {
    return isatty(fd) == 1 && tcgetsid(fd) == getsid(0);
}

std::string MoveTo(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// A PC attribute as ANSI colours: bold for the bright foregrounds, 5 for blink.
std::string Sgr(uint8_t attr) {
    std::string sgr = "\x1b[0";
    if (attr & 0x08) sgr += ";1";
    if (attr & 0x80) sgr += ";5";
    sgr += ";3";
    sgr += kAnsiDigit[attr & 0x07];
    sgr += ";4";
    sgr += kAnsiDigit[(attr >> 4) & 0x07];
    sgr += 'm';
    return sgr;
}

void AppendCharacter(std::string& out, uint8_t ch, bool utf8) {
    if (utf8) {
        out += Cp437ToUtf8(ch);
    } else if (ch == 0) {
        out += ' ';
    } else if (ch < 0x20 || ch == 0x7F) {
        out += '?';  // a single-byte terminal would act on these instead of showing them
    } else {
        out += static_cast<char>(ch);
    }
}

}  // namespace

struct SysopTerminal::Impl {
    bool isTty = false;
    termios saved{};
    bool utf8 = false;
    bool suspended = false;
    bool broken = false;  // the terminal went away: nothing more is sent
    std::optional<Frame> last;
    int lastRows = 0;
    int lastColumns = 0;
};

SysopTerminal::Frame SysopTerminal::Frame::Of(const ConsoleModel& model) {
    Frame frame;
    for (int row = 0; row < ConsoleModel::kRows; ++row) {
        for (int column = 0; column < ConsoleModel::kColumns; ++column) {
            frame.cells[row][column] = model.At(row + 1, column + 1);
        }
    }
    frame.cursorRow = model.CursorRow();
    frame.cursorColumn = model.CursorColumn();
    frame.cursorVisible = model.CursorVisible();
    return frame;
}

std::string SysopTerminal::RenderFrameDiff(const Frame* previous, const ConsoleModel& next,
                                           bool utf8, int rows, int columns) {
    rows = std::min(rows, ConsoleModel::kRows);
    columns = std::min(columns, ConsoleModel::kColumns);
    if (rows < 1 || columns < 1) return {};
    const auto changed = [&](int row, int column) {
        return previous == nullptr || previous->cells[row - 1][column - 1] != next.At(row, column);
    };

    // Each run of changed cells gets one cursor move; colours change only where they differ.
    std::string cells;
    int currentAttr = -1;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            if (!changed(row, column)) continue;
            cells += MoveTo(row, column);
            for (; column <= columns && changed(row, column); ++column) {
                const Cell cell = next.At(row, column);
                if (cell.attr != currentAttr) {
                    cells += Sgr(cell.attr);
                    currentAttr = cell.attr;
                }
                AppendCharacter(cells, cell.ch, utf8);
            }
        }
    }

    const bool moved = previous == nullptr || previous->cursorRow != next.CursorRow() ||
                       previous->cursorColumn != next.CursorColumn();
    std::optional<bool> shown;  // unknown before a full drawing
    if (previous != nullptr) shown = previous->cursorVisible;
    if (cells.empty() && !moved && shown == next.CursorVisible()) return {};

    std::string out;
    if (!cells.empty() && shown != false) {
        out += kHideCursor;  // no cursor flickering across the screen while cells change
        shown = false;
    }
    if (previous == nullptr) out += "\x1b[0m\x1b[2J";
    out += cells;
    out += MoveTo(std::min(next.CursorRow(), rows), std::min(next.CursorColumn(), columns));
    if (shown != next.CursorVisible()) out += next.CursorVisible() ? kShowCursor : kHideCursor;
    return out;
}

std::unique_ptr<SysopTerminal> SysopTerminal::OpenControlling(const std::vector<int>& callerFds) {
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat tty {};
    const bool haveStat = fstat(fd, &tty) == 0;
    for (int caller : callerFds) {
        struct stat line {};
        const bool sameFile = haveStat && fstat(caller, &line) == 0 && SameDevice(tty, line);
        if (sameFile || IsControllingTerminal(caller)) {
            close(fd);  // the SysOp's screen would be the caller's: stay headless
            return nullptr;
        }
    }
    return std::make_unique<SysopTerminal>(fd, true);
}

SysopTerminal::SysopTerminal(int fd, bool owned)
    : fd_(fd), owned_(owned), impl_(std::make_unique<Impl>()) {
    impl_->utf8 = LocaleWantsUtf8();
    if (owned_) {
        // Our own descriptor: never block on it, a stalled terminal waits in poll instead.
        const int flags = fcntl(fd_, F_GETFL);
        if (flags >= 0) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    }
    impl_->isTty = tcgetattr(fd_, &impl_->saved) == 0;
    if (impl_->isTty) {
        RegisterTerminalRestore(fd_, impl_->saved, kResetText);
        EnterRawMode();
    }
    WriteAll("\x1b[0m\x1b[2J\x1b[H");
}

SysopTerminal::~SysopTerminal() {
    if (!impl_->broken && !impl_->suspended) {
        int rows = 0;
        int columns = 0;
        TerminalSize(rows, columns);
        // The shell prompt comes back below the door's screen.
        WriteAll("\x1b[0m\x1b[?25h" + MoveTo(std::min(rows, ConsoleModel::kRows), 1) + "\r\n");
    }
    if (impl_->isTty) {
        tcsetattr(fd_, TCSANOW, &impl_->saved);
        UnregisterTerminalRestore(fd_);
    }
    if (owned_) close(fd_);
}

void SysopTerminal::EnterRawMode() {
    if (!impl_->isTty) return;
    termios raw = impl_->saved;
    raw.c_iflag &= ~(BRKINT);  // a break is not an interrupt
    raw.c_iflag &= ~(ICRNL);   // Enter arrives as CR, as from the caller
    raw.c_iflag &= ~(INPCK);   // no parity checking
    raw.c_iflag &= ~(ISTRIP);  // keep the eighth bit
    raw.c_iflag &= ~(IXON);    // Ctrl-S and Ctrl-Q are keys, not flow control
    raw.c_oflag &= ~(OPOST);   // bytes go out as drawn; line ends are sent as CR LF
    raw.c_cflag |= CS8;        // 8-bit characters
    raw.c_lflag &= ~(ECHO);    // keys are not echoed; the door draws what the SysOp sees
    raw.c_lflag &= ~(ICANON);  // keys arrive one by one, not a line at a time
    raw.c_lflag &= ~(IEXTEN);  // Ctrl-V is a key too
    raw.c_lflag &= ~(ISIG);    // Ctrl-C and Ctrl-Z are keys for the door, not signals
    raw.c_cc[VMIN] = 0;        // a read returns at once, with whatever has arrived
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &raw);
}

void SysopTerminal::TerminalSize(int& rows, int& columns) const {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = size.ws_row;
        columns = size.ws_col;
    } else {
        rows = ConsoleModel::kRows;  // no size known: assume the PC screen
        columns = ConsoleModel::kColumns;
    }
}

void SysopTerminal::Draw(const ConsoleModel& model) {
    if (impl_->broken || impl_->suspended) return;
    int rows = 0;
    int columns = 0;
    TerminalSize(rows, columns);
    if (rows != impl_->lastRows || columns != impl_->lastColumns) impl_->last.reset();
    impl_->lastRows = rows;
    impl_->lastColumns = columns;
    const Frame* previous = impl_->last ? &*impl_->last : nullptr;
    const std::string out = RenderFrameDiff(previous, model, impl_->utf8, rows, columns);
    if (out.empty()) return;
    if (WriteAll(out)) {
        impl_->last = Frame::Of(model);
    } else {
        impl_->last.reset();  // part of the frame may be missing: redraw it all next time
    }
}

void SysopTerminal::Invalidate() {
    impl_->last.reset();
}

void SysopTerminal::Bell() {
    if (!impl_->broken && !impl_->suspended) WriteAll("\a");
}

bool SysopTerminal::ReleaseIfOn(const std::vector<int>& callerFds) {
    struct stat tty {};
    if (impl_->broken || fstat(fd_, &tty) != 0) return false;
    bool callers = false;
    for (int caller : callerFds) {
        struct stat line {};
        callers = callers || (fstat(caller, &line) == 0 && SameDevice(tty, line)) ||
                  IsControllingTerminal(caller);
    }
    if (!callers) return false;
    if (impl_->isTty) {
        tcsetattr(fd_, TCSANOW, &impl_->saved);
        UnregisterTerminalRestore(fd_);
        impl_->isTty = false;  // its modes now belong to the caller's line
    }
    impl_->broken = true;
    return true;
}

bool SysopTerminal::Broken() const {
    return impl_->broken;
}

std::string SysopTerminal::ReadAvailable() {
    std::string bytes;
    if (impl_->broken) return bytes;
    char buffer[256];
    while (bytes.size() < kReadLimit) {
        pollfd ready{fd_, POLLIN, 0};
        const int polled = poll(&ready, 1, 0);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) break;
        if (!(ready.revents & POLLIN)) {
            // Hung up or closed: nothing will come, and waiting on it would never sleep.
            impl_->broken = (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            break;
        }
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            // Readable yet nothing to read: the terminal has gone away.
            impl_->broken = true;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

void SysopTerminal::Suspend() {
    if (impl_->suspended) return;
    if (!impl_->broken) WriteAll("\x1b[0m\x1b[?25h\x1b[2J\x1b[H");
    if (impl_->isTty) tcsetattr(fd_, TCSANOW, &impl_->saved);
    impl_->suspended = true;
}

void SysopTerminal::Resume() {
    if (!impl_->suspended) return;
    EnterRawMode();
    impl_->suspended = false;
    Invalidate();
}

bool SysopTerminal::Utf8() const {
    return impl_->utf8;
}

bool SysopTerminal::WriteAll(std::string_view bytes) {
    if (impl_->broken) return false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            impl_->broken = true;  // hung up or closed
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd writable{fd_, POLLOUT, 0};
        poll(&writable, 1, static_cast<int>(left.count()));
    }
    return true;
}

}  // namespace zorvane
