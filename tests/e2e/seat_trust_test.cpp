// Who the SysOp's seat trusts, through the real binary with a second local user (nobody): a
// listener of that user at the seat's path, a seat folder others can change, hostile text
// meant for the SysOp's terminal, a door that stops answering, connections that say nothing,
// and an earlier door of the same node still holding the seat.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/exit_status.h"
#include "platform/seat/seat_protocol.h"
#include "support/drop_file_samples.h"
#include "support/pty_session.h"
#include "support/remote_plays.h"
#include "support/remote_session.h"
#include "support/seat_sessions.h"
#include "support/session_limits.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"
#include "support/unix_address.h"
#include "support/unprivileged.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::AtFirstPrompt;
using test::CallerLine;
using test::IsSocket;
using test::kF1;
using test::kFirstScreenLimit;
using test::kSeatOfNode2;
using test::kStepLimit;
using test::kUp;
using test::PtySession;
using test::RawSeat;
using test::RemoteSession;
using test::SeatShowsCaller;
using test::SeatText;
using test::SitDown;
using test::WaitForSeat;

constexpr char kLeaveKey[] = "\x1d";  // Ctrl-]
// A title change and a screen clear, as a hostile name or terminal would carry them, and how
// the SysOp's terminal must show them: as the PC's glyphs, the way the seat's screen does.
constexpr char kHostile[] = "\x1b]0;pwned\x07\x1b[2J";
constexpr char kHostileShown[] = "\u2190]0;pwned\u2022\u2190[2J";

// The door with a console of its own (so its process is the one a test signals), both screens
// in Unicode so they compare cell for cell.
test::DoorStart WithConsole() {
    test::DoorStart start;
    start.extraArguments = {"/UTF8"};
    return start;
}

std::string DoorLog(const TempDir& dir) {
    return dir.Exists("zorvane.log") ? dir.Read("zorvane.log") : "";
}

// A door's folder with a seats/ folder of `mode` and `owner`, the door's folder open to nobody.
void MakeSeatsFolder(const TempDir& dir, mode_t mode, uid_t owner) {
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string seats = dir.PathOf("seats");
    ASSERT_EQ(mkdir(seats.c_str(), 0700), 0);
    ASSERT_EQ(chown(seats.c_str(), owner, owner), 0);
    ASSERT_EQ(chmod(seats.c_str(), mode), 0);
}

// Another user listening at a seat's path. It takes every connection and reads what comes
// until told to stop; then it says how many connections it had, or 200 when any sent a byte.
class Impostor {
  public:
    explicit Impostor(const std::string& path) {
        int ready[2];
        // Close-on-exec: the doors and clients the test starts must not hold the stop pipe open.
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(stop_, O_CLOEXEC) != 0) return;
        pid_ = test::StartUnprivileged([&] {
            close(ready[0]);
            close(stop_[1]);
            return Serve(path, ready[1], stop_[0]);
        });
        close(ready[1]);
        close(stop_[0]);
        pollfd wait{ready[0], POLLIN, 0};
        char byte = 0;
        listening_ = poll(&wait, 1, 5000) == 1 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~Impostor() {
        if (pid_ > 0 && stop_[1] >= 0) Stop();
    }
    bool Listening() const { return listening_; }
    pid_t Pid() const { return pid_; }
    /// Ends it: the number of connections it had, or 200 when any sent it a byte.
    int Stop() {
        close(stop_[1]);
        stop_[1] = -1;
        return test::WaitUnprivileged(pid_);
    }

  private:
    static int Serve(const std::string& path, int ready, int stop) {
        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = test::UnixAddress(path);
        umask(0);  // open to anyone, as an impostor would make it
        if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener, 8) != 0) {
            return 100;
        }
        if (write(ready, "r", 1) != 1) return 101;
        std::vector<pollfd> fds = {{stop, POLLIN, 0}, {listener, POLLIN, 0}};
        int connections = 0;
        bool heard = false;
        for (;;) {
            if (poll(fds.data(), fds.size(), 10000) <= 0 || fds[0].revents != 0) break;
            if (fds[1].revents != 0) {
                fds.push_back({accept(listener, nullptr, nullptr), POLLIN, 0});
                ++connections;
            }
            for (size_t i = 2; i < fds.size(); ++i) {
                if (fds[i].fd < 0 || fds[i].revents == 0) continue;
                char buffer[256];
                if (read(fds[i].fd, buffer, sizeof buffer) > 0) {
                    heard = true;
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                }
            }
        }
        return heard ? 200 : connections;
    }

    pid_t pid_ = -1;
    int stop_[2] = {-1, -1};
    bool listening_ = false;
};

// The terminal's rows run together, so a message wrapped at column 80 is found whole.
std::string ScreenOf(const PtySession& terminal) {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += terminal.Row(row);
    return text;
}

TEST(SeatTrust, ClientTalksOnlyToADoorOfItsOwnUserOrRoot) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a listener as another user";
    TempDir dir;
    MakeSeatsFolder(dir, 0755, test::kUnprivilegedUid);  // a folder nobody may write in
    Impostor impostor(dir.PathOf(kSeatOfNode2));
    ASSERT_TRUE(impostor.Listening());

    PtySession seat(ZORVANE_BINARY, {"seat", "2"}, dir.path());
    seat.Type("secret\r");
    seat.Type(kF1);
    EXPECT_EQ(seat.WaitForExit(kStepLimit), exitstatus::kUsage) << ScreenOf(seat);
    const std::string named = "refused seats/node2: it is held by nobody (process " +
                              std::to_string(impostor.Pid()) + "), not by a door of root";
    EXPECT_NE(ScreenOf(seat).find(named), std::string::npos) << ScreenOf(seat);

    PtySession list(ZORVANE_BINARY, {"seat", "--list"}, dir.path());
    EXPECT_EQ(list.WaitForExit(kStepLimit), 0) << ScreenOf(list);
    EXPECT_NE(ScreenOf(list).find(named), std::string::npos) << ScreenOf(list);
    EXPECT_NE(ScreenOf(list).find("No live seats here."), std::string::npos) << ScreenOf(list);

    EXPECT_EQ(impostor.Stop(), 2) << "both clients connected, and neither sent it a byte";
}

struct FolderCase {
    mode_t mode;
    uid_t owner;
    const char* named;  ///< what zorvane.log says of it; null: the seat opens there
};

class SeatFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(SeatFolder, DoorListensOnlyInAFolderNoOtherUserCanChange) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the folder to another user";
    const FolderCase& folder = GetParam();
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    MakeSeatsFolder(dir, folder.mode, folder.owner);
    RemoteSession session(dir, CallerLine::kSocket, WithConsole());
    AtFirstPrompt(session);
    const std::string log = DoorLog(dir);
    if (folder.named == nullptr) {
        EXPECT_TRUE(IsSocket(dir.PathOf(kSeatOfNode2))) << log;
        EXPECT_EQ(log.find("seat"), std::string::npos) << log;
    } else {
        EXPECT_FALSE(dir.Exists(kSeatOfNode2));
        EXPECT_NE(log.find(std::string("no SysOp's seat for this node: the seat's folder seats ") +
                           folder.named),
                  std::string::npos)
            << log;
    }
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SeatFolder,
    testing::Values(FolderCase{0777, 0, "can be written by others (mode 0777)"},
                    FolderCase{0770, 0, "can be written by others (mode 0770)"},
                    FolderCase{0755, test::kUnprivilegedUid, "belongs to nobody, not to root"},
                    // Sticky, like /tmp: no one else can remove or rename the seat's socket.
                    FolderCase{01777, 0, nullptr}));

TEST(SeatTrust, SocketOfAnotherUserAtThePathIsRemovedAndNamed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a listener as another user";
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    MakeSeatsFolder(dir, 0777, 0);
    Impostor impostor(dir.PathOf(kSeatOfNode2));
    ASSERT_TRUE(impostor.Listening());
    ASSERT_EQ(chmod(dir.PathOf("seats").c_str(), 0755), 0);  // the SysOp has closed the folder

    RemoteSession session(dir, CallerLine::kSocket, WithConsole());
    AtFirstPrompt(session);
    EXPECT_NE(
        DoorLog(dir).find("a socket of nobody sat at seats/node2, the seat's path; it was removed"),
        std::string::npos)
        << DoorLog(dir);
    auto seat = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);
    EXPECT_EQ(impostor.Stop(), 0) << "no one connected to it";
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

TEST(SeatTrust, HostileTextReachesTheSysopsTerminalOnlyAsGlyphs) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    dir.Write("door.sys",
              test::WithLine(test::RemoteCallerDoorSys(), 10, std::string("Ann") + kHostile));
    RemoteSession session(dir, CallerLine::kSocket, WithConsole());
    AtFirstPrompt(session);

    // The caller's name from the drop file in the list.
    PtySession list(ZORVANE_BINARY, {"seat", "--list"}, dir.path());
    EXPECT_EQ(list.WaitForExit(kStepLimit), 0);
    EXPECT_NE(list.Row(1).find("NODE"), std::string::npos) << ScreenOf(list);
    EXPECT_NE(list.Row(2).find(std::string("Ann") + kHostileShown), std::string::npos)
        << ScreenOf(list);

    // A holder whose terminal name is hostile, in the "seat is held" question and the goodbye.
    RawSeat hostile(dir.PathOf(kSeatOfNode2));
    ASSERT_TRUE(hostile.Connected());
    hostile.Send(seat::kAttach, std::string("25 80\n") + kHostile);
    auto seat = SitDown(dir);
    ASSERT_TRUE(WaitForSeat(
        session, *seat,
        [&] { return SeatText(*seat).find("Take it over? [y/N]") != std::string::npos; },
        kStepLimit))
        << SeatText(*seat);
    EXPECT_NE(ScreenOf(*seat).find(std::string("held by root on ") + kHostileShown),
              std::string::npos)
        << SeatText(*seat);
    seat->Type("y\r");
    ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);
    RawSeat taker(dir.PathOf(kSeatOfNode2));
    taker.Send(seat::kAttach, std::string("25 80\n") + kHostile);
    taker.Send(seat::kTakeOver, {});
    EXPECT_EQ(seat->WaitForExit(kStepLimit), 0);
    EXPECT_NE(ScreenOf(*seat).find(std::string("Taken over by root on ") + kHostileShown),
              std::string::npos)
        << SeatText(*seat);
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

// The caller's minutes left on the seat's status row: the number before the time at its end.
int MinutesLeft(const PtySession& seat) {
    const std::string row = seat.Row(25);
    const size_t end = row.find_last_not_of(' ');
    const size_t time = end == std::string::npos ? end : row.rfind(' ', end);
    if (time == std::string::npos || time == 0) return -1;
    const size_t start = row.find_last_of(' ', time - 1);
    return std::atoi(row.c_str() + (start == std::string::npos ? 0 : start + 1));
}

TEST(SeatTrust, SysopLeavesAStoppedDoorOnTheSeatsOwnKeyOrByItsTimeOut) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, WithConsole());
    AtFirstPrompt(session);
    auto seat = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);

    const pid_t door = session.Sysop().Pid();
    ASSERT_EQ(kill(door, SIGSTOP), 0);
    seat->Type(kF1);     // left only when the door says so
    seat->Type("\x03");  // Ctrl-C is a key for the door
    seat->WaitUntil([] { return false; }, 300ms);
    EXPECT_EQ(SeatText(*seat).find("Left the seat"), std::string::npos) << SeatText(*seat);
    const auto pressed = steady_clock::now();
    seat->Type(kLeaveKey);
    EXPECT_EQ(seat->WaitForExit(kStepLimit), 0);
    EXPECT_LT(seat->ExitedAt() - pressed, 1s);
    EXPECT_NE(SeatText(*seat).find("Left the seat."), std::string::npos) << SeatText(*seat);

    // A seat that asks a stopped door for the screen leaves once its wait is up.
    const auto sat = steady_clock::now();
    auto waiting = SitDown(dir, "2", {{"ZORVANE_SEAT_WAIT", "1"}});
    EXPECT_EQ(waiting->WaitForExit(kStepLimit), 0);
    EXPECT_GE(waiting->ExitedAt() - sat, 1s);
    EXPECT_LT(waiting->ExitedAt() - sat, 3s);
    EXPECT_NE(ScreenOf(*waiting).find("The door has not answered for 1 second: left the seat."),
              std::string::npos)
        << SeatText(*waiting);

    // Woken, the door plays on; a door that answers is not left, however short the wait.
    ASSERT_EQ(kill(door, SIGCONT), 0);
    auto live = SitDown(dir, "2", {{"ZORVANE_SEAT_WAIT", "1"}});
    ASSERT_TRUE(SeatShowsCaller(session, *live)) << SeatText(*live);
    for (int i = 0; i < 3; ++i) {
        const int before = MinutesLeft(*live);
        live->Type(kUp);
        // Five more, or four when a minute has gone by meanwhile.
        ASSERT_TRUE(WaitForSeat(
            session, *live, [&] { return MinutesLeft(*live) >= before + 4; }, kStepLimit))
            << SeatText(*live);
        WaitForSeat(
            session, *live, [] { return false; }, 600ms);
    }
    EXPECT_EQ(SeatText(*live).find("has not answered"), std::string::npos) << SeatText(*live);
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.CallerScreenText().find("Your Selection:") != std::string::npos; },
        kStepLimit))
        << session.CallerScreenText();
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

// Processor seconds the process has used so far (user and system).
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos) return -1;
    std::vector<std::string> fields;
    std::string field;
    for (size_t i = end + 2; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += text[i];
        }
    }
    // After the name: state is field 0, utime field 11, stime field 12.
    return (std::stod(fields.at(11)) + std::stod(fields.at(12))) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST(SeatTrust, ConnectionsThatSayNothingDoNotLockTheSeatOut) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, WithConsole());
    AtFirstPrompt(session);
    const pid_t door = session.Sysop().Pid();
    const double cpuBefore = CpuSeconds(door);

    std::vector<std::unique_ptr<RawSeat>> silent;
    for (int i = 0; i < 4; ++i) {
        silent.push_back(std::make_unique<RawSeat>(dir.PathOf(kSeatOfNode2)));
        ASSERT_TRUE(silent.back()->Connected());
    }
    // The real seat comes after them all and gets in once they have had their second.
    const auto sat = steady_clock::now();
    auto seat = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *seat, 5s)) << SeatText(*seat);
    EXPECT_GE(steady_clock::now() - sat, 900ms) << "it waited for a free place";
    for (auto& connection : silent) {
        const std::optional<seat::Message> bye = connection->Read(2s);
        ASSERT_TRUE(bye);
        EXPECT_EQ(bye->type, seat::kBye);
        EXPECT_FALSE(connection->Read(100ms));
        EXPECT_TRUE(connection->Closed());
    }
    EXPECT_LT(CpuSeconds(door) - cpuBefore, 0.3) << "the door slept while they waited";

    PtySession list(ZORVANE_BINARY, {"seat", "--list"}, dir.path());
    EXPECT_EQ(list.WaitForExit(kStepLimit), 0);
    EXPECT_NE(list.Row(2).find("Ann Lindqvist"), std::string::npos) << ScreenOf(list);
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

TEST(SeatTrust, NewCallOnTheNodeTakesTheSeatFromADoorLeftRunning) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession ghost(dir, CallerLine::kSocket, WithConsole());
    AtFirstPrompt(ghost);
    auto watching = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(ghost, *watching)) << SeatText(*watching);

    // The BBS has dropped that caller and starts the node's next call, the first door still
    // running.
    dir.Write("door.sys", test::WithLine(test::RemoteCallerDoorSys(), 10, "Bo Berg"));
    RemoteSession next(dir, CallerLine::kSocket, WithConsole());
    AtFirstPrompt(next);
    EXPECT_NE(
        DoorLog(dir).find("the seat seats/node2 was held by process " +
                          std::to_string(ghost.Sysop().Pid()) + ", an earlier door of this node"),
        std::string::npos)
        << DoorLog(dir);
    ASSERT_TRUE(WaitForSeat(
        ghost, *watching,
        [&] {
            return ScreenOf(*watching).find("A new call on this node has taken its seat.") !=
                   std::string::npos;
        },
        kStepLimit))
        << SeatText(*watching);
    EXPECT_EQ(watching->WaitForExit(kStepLimit), 0);

    auto seat = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(next, *seat)) << SeatText(*seat);
    EXPECT_NE(seat->Row(24).find("Bo Berg"), std::string::npos) << SeatText(*seat);

    // The old door's end leaves the new seat where it is.
    ghost.CallerHangsUp();
    EXPECT_EQ(ghost.WaitForExit(kStepLimit), 0);
    EXPECT_TRUE(IsSocket(dir.PathOf(kSeatOfNode2)));
    next.CallerHangsUp();
    EXPECT_EQ(next.WaitForExit(kStepLimit), 0);
    EXPECT_FALSE(dir.Exists(kSeatOfNode2));
}

}  // namespace
}  // namespace zorvane
