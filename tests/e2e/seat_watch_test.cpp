// Watching a running session's console through its seat socket, as the browser view does: the
// real binary with a caller on a socket, a watcher speaking the socket's messages itself.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "platform/seat/seat_protocol.h"
#include "platform/text/cp437.h"
#include "support/drop_file_samples.h"
#include "support/pty_session.h"
#include "support/remote_session.h"
#include "support/seat_sessions.h"
#include "support/session_limits.h"
#include "support/temp_dir.h"
#include "support/unix_address.h"
#include "support/vterm_screen.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::CallerLine;
using test::Headless;
using test::kFirstScreenLimit;
using test::kStepLimit;
using test::RemoteSession;

class Watcher {
  public:
    explicit Watcher(const std::string& path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = test::UnixAddress(path);
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        const std::string hello = seat::Encode(seat::kWatch, "a test");
        if (connected_) send(fd_, hello.data(), hello.size(), MSG_NOSIGNAL);
    }
    ~Watcher() { close(fd_); }
    bool Connected() const { return connected_; }

    // Reads what has come within `ms`, keeping the last console, status and holder; false once
    // the door has closed the connection.
    bool Read(int ms) {
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, ms) <= 0) return true;
        char buffer[65536];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        reader_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
        while (std::optional<seat::Message> message = reader_.Next()) {
            if (message->type == seat::kCells) cells = message->payload;
            if (message->type == seat::kStatus) status = message->payload;
            if (message->type == seat::kHolder) holder = message->payload;
            if (message->type == seat::kBye) bye = message->payload;
        }
        return true;
    }

    /// Bytes the door has sent that are not read yet.
    int Queued() const {
        int queued = 0;
        ioctl(fd_, FIONREAD, &queued);
        return queued;
    }

    std::string cells, status, bye;
    std::optional<std::string> holder;

  private:
    int fd_ = -1;
    bool connected_ = false;
    seat::MessageReader reader_;
};

// Serves the door's session and the watcher until `done` or the limit.
bool Until(RemoteSession& session, Watcher& watcher, const std::function<bool()>& done,
           milliseconds limit = kStepLimit) {
    const auto until = steady_clock::now() + limit;
    while (steady_clock::now() < until) {
        if (done()) return true;
        session.WaitUntil([] { return false; }, 10ms);
        if (!watcher.Read(10)) return done();
    }
    return done();
}

// Where the watcher's rows 1-23 differ from the caller's screen, cell by cell; empty when alike.
std::string CellsDiffer(const std::string& cells, const test::VtermScreen& caller) {
    if (cells.size() != seat::kCellsSize) return "no whole console yet";
    for (int row = 1; row <= 23; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const size_t at = 3 + ((row - 1) * 80 + (column - 1)) * 2;
            const auto ch = static_cast<uint8_t>(cells[at]);
            const auto attr = static_cast<uint8_t>(cells[at + 1]);
            if (Cp437ToUnicode(ch) != caller.CharAt(row, column) ||
                attr != caller.AttributeAt(row, column)) {
                return "row " + std::to_string(row) + " column " + std::to_string(column) +
                       ": caller " + caller.RowText(row);
            }
        }
    }
    return {};
}

TEST(SeatWatch, AWatcherSeesTheConsoleAndWhoHoldsTheSeatWithoutHoldingIt) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", kFirstScreenLimit))
        << session.CallerScreenText();

    Watcher watcher(dir.PathOf("seats/node2"));
    ASSERT_TRUE(watcher.Connected());
    ASSERT_TRUE(Until(session, watcher, [&] {
        return watcher.holder && CellsDiffer(watcher.cells, session.CallerScreen()).empty();
    })) << CellsDiffer(watcher.cells, session.CallerScreen());
    EXPECT_EQ(*watcher.holder, "") << "nobody holds the seat";
    EXPECT_EQ(watcher.status.rfind("2\tAnn Lindqvist\t", 0), 0u) << watcher.status;

    // The console follows the caller's screen.
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.CallerScreenText().find("Your Selection:") != std::string::npos; },
        kStepLimit));
    ASSERT_TRUE(Until(session, watcher, [&] {
        return CellsDiffer(watcher.cells, session.CallerScreen()).empty();
    })) << CellsDiffer(watcher.cells, session.CallerScreen());

    // A seat taken and left is told to the watcher; the watcher never held it.
    auto seat = std::make_unique<test::PtySession>(
        ZORVANE_BINARY, std::vector<std::string>{"seat", "2"}, dir.path());
    ASSERT_TRUE(Until(session, watcher, [&] {
        return watcher.holder && watcher.holder->find("on /dev/pts/") != std::string::npos;
    })) << watcher.holder.value_or("(none)");
    kill(seat->Pid(), SIGKILL);
    seat->WaitForExit(kStepLimit);
    ASSERT_TRUE(Until(session, watcher, [&] { return watcher.holder == ""; }));

    // The console takes two watchers; a third is refused and the others stay.
    Watcher second(dir.PathOf("seats/node2"));
    Watcher third(dir.PathOf("seats/node2"));
    ASSERT_TRUE(Until(session, third, [&] { return !third.bye.empty(); }));
    EXPECT_EQ(third.bye.rfind("Refused", 0), 0u) << third.bye;

    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
    while (watcher.Read(1000)) {
    }
    EXPECT_EQ(watcher.bye, "The call has ended.");
}

TEST(SeatWatch, AWatcherThatNeverReadsNeitherHoldsTheDoorNorMissesTheLastScreen) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", kFirstScreenLimit))
        << session.CallerScreenText();
    Watcher watcher(dir.PathOf("seats/node2"));
    ASSERT_TRUE(watcher.Connected());

    // Screen after screen while the watcher reads nothing: the caller is answered at once.
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.CallerScreenText().find("Your Selection:") != std::string::npos; },
        kStepLimit));
    for (int i = 0; i < 20; ++i) {
        const char* key = i % 2 == 0 ? "i" : "\r";
        const auto typed = steady_clock::now();
        const size_t before = session.CallerScreenText().size();
        session.CallerTypes(key);
        session.WaitUntil([&] { return session.CallerScreenText().size() != before; }, 500ms);
        EXPECT_LT(steady_clock::now() - typed, 1s) << "a step waited for the watcher";
        session.WaitUntil([] { return false; }, 50ms);
    }
    EXPECT_GT(watcher.Queued(), 16 * 1024) << "the watcher's connection is backed up";

    // Reading at last, it has the console as it is now.
    ASSERT_TRUE(Until(session, watcher,
                      [&] { return CellsDiffer(watcher.cells, session.CallerScreen()).empty(); }))
        << CellsDiffer(watcher.cells, session.CallerScreen()) << "\n"
        << session.CallerScreenText();
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

}  // namespace
}  // namespace zorvane
