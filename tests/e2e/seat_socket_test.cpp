// The SysOp's seat of a running session through the real binary: a door with no console of
// its own and a caller on a socket, `zorvane seat` on a pty of its own attached to it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/seat_protocol.h"
#include "support/drop_file_samples.h"
#include "support/pty_session.h"
#include "support/remote_session.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "support/vterm_screen.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::CallerLine;
using test::PtySession;
using test::RemoteSession;

constexpr seconds kFirstScreenLimit{15};
constexpr seconds kStepLimit{10};
constexpr char kSeatOfNode2[] = "seats/node2";  // the sample DOOR.SYS is node 2's
constexpr char kF10[] = "\x1b[21~";
constexpr char kF3[] = "\x1bOR";
constexpr char kF1[] = "\x1bOP";
constexpr char kF9[] = "\x1b[20~";
constexpr char kUp[] = "\x1b[A";
constexpr char kEsc[] = "\x1b";

test::DoorStart Headless() {
    test::DoorStart start;
    start.headless = true;
    start.extraArguments = {"/UTF8"};  // both screens in Unicode, so they compare cell for cell
    return start;
}

bool IsSocket(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// `zorvane seat` on an 80 x 25 terminal of its own, in the door's folder.
std::unique_ptr<PtySession> SitDown(const TempDir& dir, const std::string& which = "2") {
    return std::make_unique<PtySession>(ZORVANE_BINARY, std::vector<std::string>{"seat", which},
                                        dir.path());
}

// Where rows 1-23 of the seat and the caller's screen differ, cell by cell; empty when alike.
std::string CallerRowsDiffer(const test::VtermScreen& seat, const test::VtermScreen& caller) {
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

// Serves the door's session while waiting for the seat's terminal.
bool WaitForSeat(RemoteSession& session, PtySession& seat, const std::function<bool()>& done,
                 milliseconds limit) {
    const auto until = steady_clock::now() + limit;
    while (steady_clock::now() < until) {
        if (done()) return true;
        session.WaitUntil([] { return false; }, 20ms);
        seat.WaitUntil([] { return false; }, 20ms);
    }
    return done();
}

bool SeatShowsCaller(RemoteSession& session, PtySession& seat) {
    return WaitForSeat(
        session, seat,
        [&] {
            return CallerRowsDiffer(seat.Screen(), session.CallerScreen()).empty() &&
                   seat.Row(25).find("HOME=Help") != std::string::npos;
        },
        kStepLimit);
}

std::string SeatText(const PtySession& seat) {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += seat.Row(row) + "\n";
    return text;
}

// A seat client speaking the socket's messages itself.
class RawSeat {
  public:
    explicit RawSeat(const std::string& path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawSeat() { close(fd_); }
    bool Connected() const { return connected_; }
    bool Send(char type, std::string_view payload) {
        const std::string bytes = seat::Encode(type, payload);
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    std::optional<seat::Message> Read(milliseconds limit) {
        const auto until = steady_clock::now() + limit;
        for (;;) {
            if (auto message = reader_.Next()) return message;
            const auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
            pollfd ready{fd_, POLLIN, 0};
            if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) return std::nullopt;
            char buffer[65536];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return std::nullopt;
            reader_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
        }
    }
    /// Bytes the door has sent that are not read yet.
    int Queued() const {
        int queued = 0;
        ioctl(fd_, FIONREAD, &queued);
        return queued;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
    seat::MessageReader reader_;
};

TEST(SeatSocket, SeatIsTheConsoleOfAHeadlessDoor) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    const int64_t startMinute = test::WallMinute();
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", kFirstScreenLimit))
        << session.CallerScreenText();
    ASSERT_TRUE(IsSocket(dir.PathOf(kSeatOfNode2)));

    auto seat = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *seat))
        << CallerRowsDiffer(seat->Screen(), session.CallerScreen()) << "\n" << SeatText(*seat);
    EXPECT_NE(seat->Row(24).find("Ann Lindqvist"), std::string::npos) << SeatText(*seat);

    // Time and the printer flag from the seat.
    for (int i = 0; i < 3; ++i) seat->Type(kUp);
    seat->Type(kF3);
    ASSERT_TRUE(WaitForSeat(session, *seat,
                            [&] { return seat->Row(25).find("F3=Print[Y]") != std::string::npos; },
                            kStepLimit))
        << SeatText(*seat);

    // Chat: a line from each side, then ESC on the seat.
    seat->Type(kF10);
    ASSERT_TRUE(session.WaitForCallerRow(1, "Sysop CHAT active at ", kStepLimit))
        << session.CallerScreenText();
    session.CallerTypes("hello sysop\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.CallerScreen().CursorRow() == 4; }, kStepLimit))
        << session.CallerScreenText();
    seat->Type("hi there caller\r");
    ASSERT_TRUE(session.WaitForCallerRow(4, "hi there caller", kStepLimit))
        << session.CallerScreenText();
    EXPECT_NE(session.CallerRow(3).find("hello sysop"), std::string::npos);
    EXPECT_EQ(session.CallerScreen().AttributeAt(4, 1), 0x0A) << "the SysOp's line, bright green";
    ASSERT_TRUE(WaitForSeat(session, *seat,
                            [&] { return seat->Row(4).find("hi there caller") != std::string::npos; },
                            kStepLimit))
        << SeatText(*seat);
    seat->Type(kEsc);
    ASSERT_TRUE(session.WaitForCallerRow(7, "Sysop CHAT ended at ", kStepLimit))
        << session.CallerScreenText();
    ASSERT_TRUE(session.WaitForCallerRow(23, "Press (ENTER) to Continue", kStepLimit))
        << session.CallerScreenText();
    session.CallerTypes("\r");
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", kStepLimit))
        << session.CallerScreenText();

    // A key that is no SysOp key leaves the seat, and says which; the call goes on.
    seat->Type(kF1);
    EXPECT_EQ(seat->WaitForExit(kStepLimit), 0);
    EXPECT_NE(SeatText(*seat).find("F1 is no SysOp key"), std::string::npos) << SeatText(*seat);

    // Sitting down again gives the whole screen back.
    seat = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *seat))
        << CallerRowsDiffer(seat->Screen(), session.CallerScreen()) << "\n" << SeatText(*seat);

    // A seat that is killed is a detach: the caller plays on.
    kill(seat->Pid(), SIGKILL);
    EXPECT_EQ(seat->WaitForExit(kStepLimit), 128 + SIGKILL);
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.CallerScreenText().find("Your Selection:") != std::string::npos; },
        kStepLimit))
        << session.CallerScreenText();

    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
    EXPECT_FALSE(dir.Exists(kSeatOfNode2)) << "the seat's socket goes with the call";
    const std::string written = dir.Read("door.sys");
    EXPECT_EQ(test::LineOf(written, 7), "Y") << "the printer flag switched on the seat";
    const int64_t boundaries = test::WallMinute() - startMinute;
    const int minutes = std::stoi(test::LineOf(written, 19));
    EXPECT_LE(minutes, 45 + 15) << written;
    EXPECT_GE(minutes, 45 + 15 - boundaries) << written;
}

}  // namespace
}  // namespace zorvane
