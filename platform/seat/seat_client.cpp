#include "platform/seat/seat_client.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/console/sysop_shell.h"
#include "platform/console/sysop_terminal.h"
#include "platform/os/exit_status.h"
#include "platform/os/signals.h"
#include "platform/os/text_out.h"
#include "platform/seat/seat_connect.h"
#include "platform/seat/seat_protocol.h"
#include "platform/seat/seat_server.h"
#include "platform/text/printable_text.h"

namespace zorvane {
namespace {

constexpr char kSeatsFolder[] = "seats";
constexpr int kListAnswerMs = 1000;  // a door that does not answer by then is left out
constexpr char kLeaveKey = 0x1D;     // Ctrl-], as telnet: leaves at once, the door not asked
constexpr int kDefaultAnswerSeconds = 15;
// How long the keys typed after F5 wait for the door to start the shell: longer than any of
// the door's own pauses (a drawing's), after which they go to the door again.
constexpr int64_t kShellStartMs = 10000;
constexpr size_t kMaxUnsent = 64 * 1024;  // keys held for a door that does not read

// How long the seat waits for a door that has stopped answering: ZORVANE_SEAT_WAIT seconds.
int64_t AnswerLimitMs() {
    const char* named = std::getenv("ZORVANE_SEAT_WAIT");
    const long seconds = named != nullptr ? std::strtol(named, nullptr, 10) : 0;
    return (seconds > 0 && seconds <= 3600 ? seconds : kDefaultAnswerSeconds) * int64_t{1000};
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A line of what came from outside, printed: no control byte reaches the SysOp's terminal raw.
void PrintLine(int fd, std::string_view text) {
    WriteText(fd, PrintableText(text) + "\n");
}

volatile sig_atomic_t resized = 0;

void OnResize(int) {
    resized = 1;
}

// Writes all of `bytes` to the door's socket or the seat's terminal, both of which may be
// non-blocking: a full one is waited for in poll. False when the descriptor fails (the door has
// gone; SIGPIPE is ignored, so a closed socket is an error here, not a death).
bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable{fd, POLLOUT, 0};
            poll(&writable, 1, 1000);
        } else {
            return false;
        }
    }
    return true;
}

// Reads one message within `timeoutMs` (-1: no limit); none when the door closed or was silent.
std::optional<seat::Message> ReadMessage(int fd, seat::MessageReader& reader, int timeoutMs) {
    for (;;) {
        if (std::optional<seat::Message> message = reader.Next()) return message;
        if (reader.Broken()) return std::nullopt;
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, timeoutMs);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return std::nullopt;
        char buffer[65536];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        reader.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
}

std::string TerminalSize(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return "25 80";
    }
    return std::to_string(size.ws_row) + " " + std::to_string(size.ws_col);
}

struct SeatEntry {
    std::string path;
    std::string status;  ///< node, caller, minutes left, doing (tab-separated)
};

// The live seats: every socket in the seats folder (and ZORVANE_SEAT) whose door answers. One
// whose listener is not a door of a trusted user is named on standard error and not asked.
std::vector<SeatEntry> LiveSeats() {
    std::vector<std::string> paths;
    if (const char* named = std::getenv("ZORVANE_SEAT"); named != nullptr && *named != '\0') {
        paths.emplace_back(named);
    }
    if (DIR* folder = opendir(kSeatsFolder)) {
        std::vector<std::string> names;
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.rfind("node", 0) == 0) names.push_back(name);
        }
        closedir(folder);
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return std::atoi(a.c_str() + 4) < std::atoi(b.c_str() + 4);
        });
        for (const std::string& name : names) {
            const std::string path = std::string(kSeatsFolder) + "/" + name;
            if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
        }
    }
    std::vector<SeatEntry> seats;
    for (const std::string& path : paths) {
        const SeatConnection connection = ConnectToSeat(path);
        if (connection.outcome == SeatConnection::Outcome::kRefused) {
            PrintLine(STDERR_FILENO, "zorvane seat: " + connection.refusal);
        }
        if (connection.outcome != SeatConnection::Outcome::kConnected) continue;
        seat::MessageReader reader;
        std::optional<seat::Message> answer;
        if (WriteAll(connection.fd, seat::Encode(seat::kList, {}))) {
            answer = ReadMessage(connection.fd, reader, kListAnswerMs);
        }
        close(connection.fd);
        if (answer && answer->type == seat::kStatus) seats.push_back({path, answer->payload});
    }
    return seats;
}

// `text` made printable and padded to `width` characters.
std::string Padded(const std::string& text, size_t width, bool right = false) {
    std::string shown = PrintableText(text);
    const size_t shownWidth = PrintedWidth(shown);
    if (shownWidth >= width) return shown;
    const std::string blanks(width - shownWidth, ' ');
    return right ? blanks + shown : shown + blanks;
}

int ListSeats() {
    const std::vector<SeatEntry> seats = LiveSeats();
    if (seats.empty()) {
        WriteText(STDOUT_FILENO, "No live seats here.\n");
        return 0;
    }
    const auto line = [](const std::vector<std::string>& f, const std::string& path) {
        return Padded(f[0], 5) + " " + Padded(f[1], 25) + " " + Padded(f[2], 5, true) + "  " +
               Padded(f[3], 10) + " " + Padded(f[4], 6) + " " + PrintableText(path) + "\n";
    };
    std::string table = line({"NODE", "CALLER", "LEFT", "DOING", "CHARS"}, "SEAT");
    for (const SeatEntry& seatEntry : seats)
        table += line(seat::StatusFields(seatEntry.status), seatEntry.path);
    WriteText(STDOUT_FILENO, table);
    return 0;
}

bool AllDigits(const std::string& word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The seat to attach to: a node number, a path, ZORVANE_SEAT, or the only live seat here.
std::optional<std::string> ChooseSeat(int argc, char** argv) {
    if (argc >= 3) {
        const std::string word = argv[2];
        if (AllDigits(word))
            return std::string(kSeatsFolder) + "/node" + std::to_string(std::atoi(word.c_str()));
        return word;
    }
    if (const char* named = std::getenv("ZORVANE_SEAT"); named != nullptr && *named != '\0') {
        return std::string(named);
    }
    const std::vector<SeatEntry> seats = LiveSeats();
    if (seats.size() == 1) return seats.front().path;
    WriteText(STDERR_FILENO, seats.empty()
                                 ? "zorvane seat: no live seat here (run it in the door's folder)\n"
                                 : "zorvane seat: several nodes are live; name one:\n");
    if (!seats.empty()) ListSeats();
    return std::nullopt;
}

// Asks on the terminal, in its normal modes, whether to take a held seat over.
bool AskTakeOver(SysopTerminal& terminal, const std::string& holder) {
    terminal.Suspend();
    const std::string question =
        "This seat is held by " + PrintableText(holder) + ".\r\nTake it over? [y/N] ";
    WriteAll(terminal.Fd(), question);
    const int flags = fcntl(terminal.Fd(), F_GETFL);
    fcntl(terminal.Fd(), F_SETFL, flags & ~O_NONBLOCK);
    char answer[64] = {};
    ssize_t n;
    do {
        n = read(terminal.Fd(), answer, sizeof answer - 1);
    } while (n < 0 && errno == EINTR && !HangupSignalled());
    fcntl(terminal.Fd(), F_SETFL, flags);
    const bool yes = n > 0 && (answer[0] == 'y' || answer[0] == 'Y');
    terminal.Resume();
    return yes;
}

// The seat's end of a session. Nothing it does waits on the door: what it sends goes when the
// socket takes it, Ctrl-] leaves at once, and a door that has not answered a question (keys
// typed, the seat asked for) within AnswerLimitMs is left.
class Seat {
  public:
    Seat(int socket, SysopTerminal& terminal)
        : socket_(socket), terminal_(terminal), answerLimitMs_(AnswerLimitMs()) {}

    // Relays until the door lets the seat go, either end goes away or the SysOp leaves; the
    // message to leave with.
    std::string Run(const std::string& attach) {
        Queue(seat::kAttach, attach);
        Ask();
        for (;;) {
            if (HangupSignalled()) return "Left the seat.";
            if (resized) {
                resized = 0;
                Queue(seat::kSize, TerminalSize(terminal_.Fd()));
            }
            const int64_t now = NowMs();
            if (shellAskedAtMs_ >= 0 && now - shellAskedAtMs_ >= kShellStartMs) {
                // The door did not take it for a shell: the seat is the console again, drawn
                // whole.
                shellAskedAtMs_ = -1;
                terminal_.Resume();
                Queue(seat::kSize, TerminalSize(terminal_.Fd()));
            }
            const bool holdKeys = shellAskedAtMs_ >= 0;
            int timeoutMs = holdKeys ? static_cast<int>(shellAskedAtMs_ + kShellStartMs - now) : -1;
            if (askedAtMs_ != 0) {
                const int64_t leftMs = askedAtMs_ + answerLimitMs_ - NowMs();
                if (leftMs <= 0) {
                    const int64_t seconds = answerLimitMs_ / 1000;
                    return "The door has not answered for " + std::to_string(seconds) +
                           (seconds == 1 ? " second" : " seconds") + ": left the seat.";
                }
                timeoutMs = timeoutMs < 0 ? static_cast<int>(leftMs)
                                          : std::min(timeoutMs, static_cast<int>(leftMs));
            }
            pollfd ready[3] = {
                {socket_, static_cast<short>(POLLIN | (unsent_.empty() ? 0 : POLLOUT)), 0},
                {terminal_.Broken() || holdKeys ? -1 : terminal_.Fd(), POLLIN, 0},
                {HangupWakeDescriptor(), POLLIN, 0}};
            if (poll(ready, 3, timeoutMs) < 0 && errno != EINTR) return "Left the seat.";
            if (ready[1].revents != 0) {
                std::string keys = terminal_.ReadAvailable();
                if (terminal_.Broken()) return "Left the seat.";
                const size_t leave = keys.find(kLeaveKey);
                if (leave != std::string::npos) {
                    keys.resize(leave);
                    if (!keys.empty()) Queue(seat::kKeys, keys);
                    Flush();
                    return "Left the seat.";
                }
                if (!keys.empty()) {
                    Queue(seat::kKeys, keys);
                    Ask();
                    if (AsksForTheShell(keys)) AwaitShell();
                }
            }
            // What the door said comes first: its goodbye may stand before the hang-up.
            if ((ready[0].revents & (POLLIN | POLLHUP)) != 0) {
                char buffer[65536];
                const ssize_t n = recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                if (n <= 0) return "The door has gone.";
                reader_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
                if (std::optional<std::string> farewell = Serve()) return *farewell;
            }
            if ((ready[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0 && !Flush()) {
                return "The door has gone.";
            }
        }
    }

  private:
    std::optional<std::string> Serve() {
        while (std::optional<seat::Message> message = reader_.Next()) {
            switch (message->type) {
                case seat::kScreen:
                    // While the shell is awaited the terminal is the shell's already.
                    if (shellAskedAtMs_ < 0) WriteAll(terminal_.Fd(), message->payload);
                    break;
                case seat::kPong:
                    askedAtMs_ = 0;
                    if (askAgain_) Ask();  // keys went after that question
                    break;
                case seat::kBye:
                    return message->payload;
                case seat::kHeld:
                    askedAtMs_ = 0;  // the SysOp answers now, not the door
                    if (!AskTakeOver(terminal_, message->payload))
                        return "The seat is left as it was.";
                    Queue(seat::kTakeOver, {});
                    Ask();
                    break;
                case seat::kShell:
                    // The door has answered: it waits for the shell now and reads nothing else,
                    // so a question still open would never be answered.
                    askedAtMs_ = 0;
                    askAgain_ = false;
                    shellAskedAtMs_ = -1;
                    RunSysopShell(terminal_);
                    WriteAll(terminal_.Fd(), "\x1b[0m\x1b[2J");
                    Queue(seat::kShellEnded, {});
                    Ask();
                    break;
                default:
                    break;
            }
        }
        if (reader_.Broken()) return std::string("The door has gone.");
        return std::nullopt;
    }

    // F5 hands the terminal to the shell at once, in its normal modes, and it is left unread
    // until the door starts the shell there: what the SysOp types meanwhile (echoed, Enter a
    // line end) is the shell's, not keys for the door.
    void AwaitShell() {
        shellAskedAtMs_ = NowMs();
        terminal_.Suspend();
    }

    // True when `keys` hold F5, decoded as the door decodes the seat's keys.
    bool AsksForTheShell(const std::string& keys) {
        const int64_t now = NowMs();
        typed_.Feed(keys, now);
        bool shell = false;
        for (int key = typed_.Next(now); key >= 0; key = typed_.Next(now)) {
            if (key == 0) shell = typed_.Next(now) == scan::F5 || shell;
        }
        return shell;
    }

    // Keys beyond kMaxUnsent for a door that reads nothing are dropped: it is about to be left.
    void Queue(char type, std::string_view payload) {
        if (unsent_.size() > kMaxUnsent && type == seat::kKeys) return;
        unsent_ += seat::Encode(type, payload);
        Flush();
    }

    // Asks the door to answer, unless a question is open already (then once that is answered).
    void Ask() {
        if (askedAtMs_ != 0) {
            askAgain_ = true;
            return;
        }
        askAgain_ = false;
        askedAtMs_ = NowMs();
        Queue(seat::kPing, {});
    }

    // Sends what the socket takes now; false when the door has gone.
    bool Flush() {
        while (!unsent_.empty()) {
            const ssize_t n =
                send(socket_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                unsent_.erase(0, static_cast<size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            }
        }
        return true;
    }

    int socket_;
    SysopTerminal& terminal_;
    const int64_t answerLimitMs_;
    seat::MessageReader reader_;
    std::string unsent_;
    int64_t askedAtMs_ = 0;  ///< when the open question to the door was asked; 0: none open
    bool askAgain_ = false;  ///< keys were sent after the open question
    KeyDecoder typed_;       ///< what the SysOp types, to see F5 in it
    /// When F5 was typed while the door has not started the shell yet; -1 otherwise.
    int64_t shellAskedAtMs_ = -1;
};

}  // namespace

int RunSeatClient(int argc, char** argv) {
    InstallProcessSignals();
    if (argc >= 3 && std::string(argv[2]) == "--list") return ListSeats();
    const std::optional<std::string> path = ChooseSeat(argc, argv);
    if (!path) return exitstatus::kUsage;
    const SeatConnection connection = ConnectToSeat(*path);
    if (connection.outcome != SeatConnection::Outcome::kConnected) {
        PrintLine(STDERR_FILENO, "zorvane seat: " + connection.refusal);
        return exitstatus::kUsage;
    }
    const int socket = connection.fd;
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        close(socket);
        WriteText(STDERR_FILENO, "zorvane seat: needs a terminal to sit at\n");
        return exitstatus::kUsage;
    }
    struct sigaction resize {};
    resize.sa_handler = OnResize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, nullptr);

    std::string farewell;
    {
        SysopTerminal terminal(tty, true);
        // The terminal's own name, which /dev/tty is not.
        const char* name = isatty(STDIN_FILENO) == 1 ? ttyname(STDIN_FILENO) : nullptr;
        Seat seat(socket, terminal);
        farewell = seat.Run(TerminalSize(tty) + "\n" + (name != nullptr ? name : ""));
    }
    close(socket);
    // The terminal is back in its normal modes, below the door's screen.
    PrintLine(STDOUT_FILENO, farewell);
    return farewell.rfind("Refused", 0) == 0 ? exitstatus::kUsage : 0;
}

}  // namespace zorvane
