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

#include "platform/console/sysop_shell.h"
#include "platform/console/sysop_terminal.h"
#include "platform/os/exit_status.h"
#include "platform/os/signals.h"
#include "platform/os/text_out.h"
#include "platform/seat/seat_protocol.h"
#include "platform/seat/seat_server.h"

namespace zorvane {
namespace {

constexpr char kSeatsFolder[] = "seats";
constexpr int kListAnswerMs = 1000;  // a door that does not answer by then is left out

volatile sig_atomic_t resized = 0;

void OnResize(int) {
    resized = 1;
}

int Connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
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

// The live seats: every socket in the seats folder (and ZORVANE_SEAT) whose door answers.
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
        const int fd = Connect(path);
        if (fd < 0) continue;  // a stale socket, or not ours to look at
        seat::MessageReader reader;
        std::optional<seat::Message> answer;
        if (WriteAll(fd, seat::Encode(seat::kList, {})))
            answer = ReadMessage(fd, reader, kListAnswerMs);
        close(fd);
        if (answer && answer->type == seat::kStatus) seats.push_back({path, answer->payload});
    }
    return seats;
}

std::vector<std::string> Fields(const std::string& status) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = status.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(status.substr(start, tab - start));
    }
    fields.push_back(status.substr(start));
    fields.resize(std::max<size_t>(fields.size(), 4));
    return fields;
}

std::string Padded(const std::string& text, size_t width, bool right = false) {
    if (text.size() >= width) return text;
    const std::string blanks(width - text.size(), ' ');
    return right ? blanks + text : text + blanks;
}

int ListSeats() {
    const std::vector<SeatEntry> seats = LiveSeats();
    if (seats.empty()) {
        WriteText(STDOUT_FILENO, "No live seats here.\n");
        return 0;
    }
    const auto line = [](const std::vector<std::string>& f, const std::string& path) {
        return Padded(f[0], 5) + " " + Padded(f[1], 25) + " " + Padded(f[2], 5, true) + "  " +
               Padded(f[3], 10) + " " + path + "\n";
    };
    std::string table = line({"NODE", "CALLER", "LEFT", "DOING"}, "SEAT");
    for (const SeatEntry& seatEntry : seats)
        table += line(Fields(seatEntry.status), seatEntry.path);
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
    const std::string question = "This seat is held by " + holder + ".\r\nTake it over? [y/N] ";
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

class Seat {
  public:
    Seat(int socket, SysopTerminal& terminal) : socket_(socket), terminal_(terminal) {}

    // Relays until the door lets the seat go or either end goes away; the message to leave with.
    std::string Run(const std::string& attach) {
        if (!WriteAll(socket_, seat::Encode(seat::kAttach, attach))) return "The door has gone.";
        for (;;) {
            if (HangupSignalled()) return "Left the seat.";
            if (resized) {
                resized = 0;
                WriteAll(socket_, seat::Encode(seat::kSize, TerminalSize(terminal_.Fd())));
            }
            pollfd ready[3] = {{socket_, POLLIN, 0},
                               {terminal_.Broken() ? -1 : terminal_.Fd(), POLLIN, 0},
                               {HangupWakeDescriptor(), POLLIN, 0}};
            if (poll(ready, 3, -1) < 0 && errno != EINTR) return "Left the seat.";
            if (ready[1].revents != 0) {
                const std::string keys = terminal_.ReadAvailable();
                if (terminal_.Broken()) return "Left the seat.";
                if (!keys.empty() && !WriteAll(socket_, seat::Encode(seat::kKeys, keys))) {
                    return "The door has gone.";
                }
            }
            if (ready[0].revents != 0) {
                char buffer[65536];
                const ssize_t n = recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                if (n <= 0) return "The door has gone.";
                reader_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
                if (std::optional<std::string> farewell = Serve()) return *farewell;
            }
        }
    }

  private:
    std::optional<std::string> Serve() {
        while (std::optional<seat::Message> message = reader_.Next()) {
            switch (message->type) {
                case seat::kScreen:
                    WriteAll(terminal_.Fd(), message->payload);
                    break;
                case seat::kBye:
                    return message->payload;
                case seat::kHeld:
                    if (!AskTakeOver(terminal_, message->payload))
                        return "The seat is left as it was.";
                    WriteAll(socket_, seat::Encode(seat::kTakeOver, {}));
                    break;
                case seat::kShell:
                    RunSysopShell(terminal_);
                    WriteAll(terminal_.Fd(), "\x1b[0m\x1b[2J");
                    WriteAll(socket_, seat::Encode(seat::kShellEnded, {}));
                    break;
                default:
                    break;
            }
        }
        if (reader_.Broken()) return std::string("The door has gone.");
        return std::nullopt;
    }

    int socket_;
    SysopTerminal& terminal_;
    seat::MessageReader reader_;
};

}  // namespace

int RunSeatClient(int argc, char** argv) {
    InstallProcessSignals();
    if (argc >= 3 && std::string(argv[2]) == "--list") return ListSeats();
    const std::optional<std::string> path = ChooseSeat(argc, argv);
    if (!path) return exitstatus::kUsage;
    const int socket = Connect(*path);
    if (socket < 0) {
        WriteText(STDERR_FILENO, "zorvane seat: no door answers at " + *path + " (" +
                                     std::strerror(errno) + ")\n");
        return exitstatus::kUsage;
    }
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
    WriteText(STDOUT_FILENO, farewell + "\n");
    return farewell.rfind("Refused", 0) == 0 ? exitstatus::kUsage : 0;
}

}  // namespace zorvane
