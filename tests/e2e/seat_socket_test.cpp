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

#include "platform/seat/seat_protocol.h"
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
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    std::optional<seat::Message> Read(milliseconds limit) {
        const auto until = steady_clock::now() + limit;
        for (;;) {
            if (auto message = reader_.Next()) return message;
            const auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(std::max<int64_t>(left, 0))) <= 0)
                return std::nullopt;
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
        << CallerRowsDiffer(seat->Screen(), session.CallerScreen()) << "\n"
        << SeatText(*seat);
    EXPECT_NE(seat->Row(24).find("Ann Lindqvist"), std::string::npos) << SeatText(*seat);

    // Time and the printer flag from the seat.
    for (int i = 0; i < 3; ++i) seat->Type(kUp);
    seat->Type(kF3);
    ASSERT_TRUE(WaitForSeat(
        session, *seat, [&] { return seat->Row(25).find("F3=Print[Y]") != std::string::npos; },
        kStepLimit))
        << SeatText(*seat);

    // Chat: a line from each side, then ESC on the seat.
    seat->Type(kF10);
    ASSERT_TRUE(session.WaitForCallerRow(1, "Sysop CHAT active at ", kStepLimit))
        << session.CallerScreenText();
    session.CallerTypes("hello sysop\r");
    ASSERT_TRUE(
        session.WaitUntil([&] { return session.CallerScreen().CursorRow() == 4; }, kStepLimit))
        << session.CallerScreenText();
    seat->Type("hi there caller\r");
    ASSERT_TRUE(session.WaitForCallerRow(4, "hi there caller", kStepLimit))
        << session.CallerScreenText();
    EXPECT_NE(session.CallerRow(3).find("hello sysop"), std::string::npos);
    EXPECT_EQ(session.CallerScreen().AttributeAt(4, 1), 0x0A) << "the SysOp's line, bright green";
    ASSERT_TRUE(WaitForSeat(
        session, *seat, [&] { return seat->Row(4).find("hi there caller") != std::string::npos; },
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
        << CallerRowsDiffer(seat->Screen(), session.CallerScreen()) << "\n"
        << SeatText(*seat);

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

// Waits for the caller's first prompt; the session's seat is open by then.
void AtFirstPrompt(RemoteSession& session) {
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", kFirstScreenLimit))
        << session.CallerScreenText();
}

TEST(SeatSocket, OnlyTheDoorsOwnUserOrRootMaySit) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    AtFirstPrompt(session);
    const std::string path = dir.PathOf(kSeatOfNode2);
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // With the file's mode opened up, the door's own check of the peer is what stands.
    chmod(dir.path().c_str(), 0755);
    chmod(dir.PathOf("seats").c_str(), 0755);
    chmod(path.c_str(), 0666);
    const int refused = test::RunUnprivileged([&] {
        RawSeat seat(path);
        if (!seat.Connected()) return 3;
        seat.Send(seat::kAttach, "25 80\n");
        const std::optional<seat::Message> answer = seat.Read(5s);
        if (!answer) return 4;
        return answer->type == seat::kBye && answer->payload.rfind("Refused", 0) == 0 ? 0 : 5;
    });
    EXPECT_EQ(refused, 0);

    // The door's own user is let in.
    RawSeat seat(path);
    ASSERT_TRUE(seat.Connected());
    seat.Send(seat::kAttach, "25 80\n");
    const std::optional<seat::Message> screen = seat.Read(5s);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->type, seat::kScreen);
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

TEST(SeatSocket, SocketLeftByAKilledDoorDoesNotStopTheNextCall) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    const std::string placed = dir.Read("door.sys");
    {
        RemoteSession killed(dir, CallerLine::kSocket);
        AtFirstPrompt(killed);
        killed.SendSignal(SIGKILL);
        killed.WaitForExit(kStepLimit);
    }
    ASSERT_TRUE(IsSocket(dir.PathOf(kSeatOfNode2))) << "a killed door cannot tidy up";

    dir.Write("door.sys", placed);
    RemoteSession next(dir, CallerLine::kSocket);
    AtFirstPrompt(next);
    RawSeat seat(dir.PathOf(kSeatOfNode2));
    ASSERT_TRUE(seat.Connected());
    seat.Send(seat::kList, {});
    const std::optional<seat::Message> status = seat.Read(5s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->type, seat::kStatus);
    EXPECT_EQ(status->payload, "2\tAnn Lindqvist\t45\ttitle");
    next.CallerHangsUp();
    EXPECT_EQ(next.WaitForExit(kStepLimit), 0);
    EXPECT_FALSE(dir.Exists(kSeatOfNode2));
}

TEST(SeatSocket, SeatThatNeverReadsDoesNotHoldTheDoorUp) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    AtFirstPrompt(session);
    RawSeat seat(dir.PathOf(kSeatOfNode2));
    ASSERT_TRUE(seat.Connected());
    seat.Send(seat::kAttach, "25 80\n");
    // The display switched off and on, over and over: a whole screen each time, never read.
    for (int i = 0; i < 60; ++i) {
        seat.Send(seat::kKeys, kF9);
        session.WaitUntil([] { return false; }, 15ms);
    }
    const int queued = seat.Queued();
    EXPECT_GT(queued, 16 * 1024) << "the seat's connection is backed up";

    // The caller plays on at once.
    const auto typed = steady_clock::now();
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.CallerScreenText().find("Your Selection:") != std::string::npos; },
        kStepLimit))
        << session.CallerScreenText();
    EXPECT_LT(steady_clock::now() - typed, 2s);

    // Reading at last, the seat catches up with the screen as it is now.
    test::VtermScreen screen;
    EXPECT_TRUE(session.WaitUntil(
        [&] {
            while (auto message = seat.Read(0ms)) {
                if (message->type == seat::kScreen) screen.Feed(message->payload);
            }
            return CallerRowsDiffer(screen, session.CallerScreen()).empty();
        },
        kStepLimit))
        << CallerRowsDiffer(screen, session.CallerScreen());
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

TEST(SeatSocket, SecondSeatSaysWhoHoldsItAndMayTakeItOver) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    AtFirstPrompt(session);
    auto first = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *first)) << SeatText(*first);

    auto second = SitDown(dir);
    ASSERT_TRUE(WaitForSeat(
        session, *second,
        [&] { return SeatText(*second).find("Take it over? [y/N]") != std::string::npos; },
        kStepLimit))
        << SeatText(*second);
    EXPECT_NE(SeatText(*second).find("This seat is held by root on /dev/pts/"), std::string::npos)
        << SeatText(*second);
    second->Type("y\r");
    ASSERT_TRUE(SeatShowsCaller(session, *second)) << SeatText(*second);
    EXPECT_EQ(first->WaitForExit(kStepLimit), 0);
    EXPECT_NE(SeatText(*first).find("Taken over by root on /dev/pts/"), std::string::npos)
        << SeatText(*first);

    // A third that says no leaves the holder be.
    auto third = SitDown(dir);
    ASSERT_TRUE(WaitForSeat(
        session, *third,
        [&] { return SeatText(*third).find("Take it over? [y/N]") != std::string::npos; },
        kStepLimit))
        << SeatText(*third);
    third->Type("\r");
    EXPECT_EQ(third->WaitForExit(kStepLimit), 0);
    second->Type(kUp);
    ASSERT_TRUE(WaitForSeat(
        session, *second, [&] { return second->Row(25).find(" 50 ") != std::string::npos; },
        kStepLimit))
        << SeatText(*second);
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

TEST(SeatSocket, ListNamesTheLiveSeats) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    AtFirstPrompt(session);
    PtySession list(ZORVANE_BINARY, {"seat", "--list"}, dir.path());
    EXPECT_EQ(list.WaitForExit(kStepLimit), 0);
    EXPECT_NE(list.Row(1).find("NODE"), std::string::npos) << list.Row(1);
    const std::string line = list.Row(2);
    EXPECT_EQ(line.substr(0, 5), "2    ") << line;
    EXPECT_NE(line.find("Ann Lindqvist"), std::string::npos) << line;
    EXPECT_NE(line.find("   45  title"), std::string::npos) << line;
    EXPECT_NE(line.find("seats/node2"), std::string::npos) << line;
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

TEST(SeatSocket, ShellRunsOnTheSeatsTerminalWhileTheCallerWaits) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::DoorStart start = Headless();
    start.environment["SHELL"] = "/bin/sh";
    RemoteSession session(dir, CallerLine::kSocket, start);
    AtFirstPrompt(session);
    auto seat = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);

    seat->Type("\x1b[15~");  // F5
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            return session.CallerScreenText().find("Sysop has exited to DOS ...") !=
                   std::string::npos;
        },
        kStepLimit))
        << session.CallerScreenText();
    seat->Type("echo shell on the $((6*7))th seat\r");
    ASSERT_TRUE(WaitForSeat(
        session, *seat,
        [&] { return SeatText(*seat).find("shell on the 42th seat") != std::string::npos; },
        kStepLimit))
        << SeatText(*seat);
    seat->Type("exit\r");
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            return session.CallerScreenText().find("I'm back. Thanks for waiting!") !=
                   std::string::npos;
        },
        kStepLimit))
        << session.CallerScreenText();
    ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

TEST(SeatSocket, DoorWithAConsoleShowsTheSeatTheSameScreenAndTakesBothSidesKeys) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::DoorStart start;
    start.extraArguments = {"/UTF8"};
    RemoteSession session(dir, CallerLine::kSocket, start);
    AtFirstPrompt(session);
    auto seat = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);

    session.SysopTypes(kUp);  // at the node's own keyboard
    seat->Type(kUp);          // and on the seat
    ASSERT_TRUE(WaitForSeat(
        session, *seat, [&] { return seat->Row(25).find(" 55 ") != std::string::npos; },
        kStepLimit))
        << SeatText(*seat);
    EXPECT_TRUE(session.WaitForSysopRow(25, " 55 ", kStepLimit)) << session.SysopScreenText();
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(seat->Row(row), session.SysopRow(row)) << row;
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

}  // namespace
}  // namespace zorvane
