// Also: on a TCP line the door's pieces go out at once (TCP_NODELAY), and the BBS's setting is
// back when the door is gone.
// The caller's last screen through a BBS that relays the door's pty (or socket) and stops
// relaying the moment the door's process ends: the door, a real binary on the pty's slave (or
// the socket) as its standard input and output, must not end before the relay has taken the closing
// screen. The relay here reads slowly, as a slow link does, so a door that wrote its screen and
// left at once would have the relay stop part-way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <tuple>

#include "support/line_ends.h"
#include "support/samples_dir.h"
#include "support/tcp_pair.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono;

// Comm type 2 on the door's standard input and output.
constexpr char kDoor32Sys[] =
    "2\r\n-1\r\n38400\r\nThe Board 1.0\r\n112\r\nAnn Lindqvist\r\nAnnie\r\n50\r\n45\r\n1\r\n7\r\n";
// The relay passes this much every few milliseconds: about 8 KiB a second.
constexpr size_t kRelayPiece = 64;
constexpr int kRelayTickMs = 8;

struct Relayed {
    std::string received;  ///< what the relay took before it saw the door gone
    int status = -1;       ///< the door's exit status; -1 when it did not end in time
    milliseconds fromGoodbyeToExit{};
    double cpuSeconds = 0;  ///< the door's processor time, all of the run
};

// The text without its colour codes, which the door puts between letters.
std::string WithoutColours(const std::string& bytes) {
    static const std::regex kColour("\x1b\\[[0-9;]*m");
    return std::regex_replace(bytes, kColour, "");
}

// Relays the door's output from `master` until the door has ended, answering its cursor
// requests and typing "n" at the instructions question and "e" at the selection prompt. The
// relay stops the moment waitpid tells it the door has gone, as WWIV does.
/// What the relay does once it has typed "e".
enum class AfterLeaving {
    kRelays,        ///< goes on relaying until the door has gone
    kStopsReading,  ///< reads nothing more (a caller's link that has stalled)
    kHangsUp,       ///< closes its end (the caller has hung up)
};

Relayed Relay(int& master, pid_t door, milliseconds limit,
              const std::function<void()>& atSelection = {},
              AfterLeaving after = AfterLeaving::kRelays) {
    Relayed out;
    size_t answeredUpTo = 0;
    bool declined = false;
    bool left = false;
    steady_clock::time_point goodbyeAt{};
    const auto until = steady_clock::now() + limit;
    while (steady_clock::now() < until) {
        int status = 0;
        rusage usage{};
        if (wait4(door, &status, WNOHANG, &usage) == door) {
            out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            out.cpuSeconds =
                static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            out.fromGoodbyeToExit = duration_cast<milliseconds>(steady_clock::now() - goodbyeAt);
            return out;
        }
        if (left && after != AfterLeaving::kRelays) {
            if (after == AfterLeaving::kHangsUp && master >= 0) {
                close(master);
                master = -1;
            }
            poll(nullptr, 0, 1);
            continue;
        }
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, kRelayTickMs) > 0) {
            char piece[kRelayPiece];
            const ssize_t n = read(master, piece, sizeof piece);
            if (n > 0) out.received.append(piece, static_cast<size_t>(n));
            poll(nullptr, 0, kRelayTickMs);  // the slow link
        }
        for (size_t at; (at = out.received.find("\x1b[6n", answeredUpTo)) != std::string::npos;) {
            answeredUpTo = at + 4;
            if (write(master, "\x1b[1;1R", 6) != 6) ADD_FAILURE() << "answer not sent";
        }
        const std::string text = WithoutColours(out.received);
        if (!declined && text.find("Would you like instructions?") != std::string::npos) {
            declined = write(master, "n", 1) == 1;
        }
        if (declined && !left && text.find("Your Selection:") != std::string::npos) {
            if (atSelection) atSelection();
            left = write(master, "e", 1) == 1;
            goodbyeAt = steady_clock::now();
        }
    }
    kill(door, SIGKILL);
    waitpid(door, nullptr, 0);
    return out;
}

// The door started on the line's door end as its standard input and output, in a session of
// its own with no terminal for the SysOp; the door end is closed here. -1 when fork fails.
pid_t StartDoorOn(const TempDir& dir, const test::LineEnds& line) {
    const pid_t door = fork();
    if (door == 0) {
        setsid();
        dup2(line.door, 0);
        dup2(line.door, 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(line.caller);
        close(line.door);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        execl(ZORVANE_BINARY, ZORVANE_BINARY, "zorvane.cfg", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(line.door);
    return door;
}

// The relay's line to the door: a pty (whose backlog the door cannot see, so it asks the
// terminal) or a Unix socket (whose send queue it can).
class LastScreen : public testing::TestWithParam<bool> {};

TEST_P(LastScreen, ReachesARelayThatStopsWhenTheDoorEnds) {
    const bool pty = GetParam();
    TempDir dir;
    dir.Write("door32.sys", kDoor32Sys);
    test::PlaceSamples(dir, "door32.sys");
    const test::LineEnds line = pty ? test::PtyLineEnds() : test::SocketLineEnds();
    int master = line.caller;
    const pid_t door = StartDoorOn(dir, line);
    ASSERT_GE(door, 0);
    const Relayed relayed = Relay(master, door, seconds(20));
    close(master);

    ASSERT_EQ(relayed.status, 0) << relayed.received;
    // The closing screen, the goodbye and the last cursor request after them all came before
    // the door ended; the request's answer is what let the door go.
    const std::string text = WithoutColours(relayed.received);
    const size_t closing = text.find("Thanks for playing");
    const size_t goodbye = text.find("reloads.");
    ASSERT_NE(closing, std::string::npos) << text.substr(text.size() / 2);
    ASSERT_NE(goodbye, std::string::npos) << text.substr(closing);
    if (pty) {
        EXPECT_GT(text.rfind("\x1b[6n"), goodbye) << text.substr(goodbye);
    }
    EXPECT_LT(relayed.fromGoodbyeToExit, milliseconds(2500)) << "the wait is bounded";
}

int NoDelay(int fd) {
    int value = -1;
    socklen_t length = sizeof value;
    if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &length) != 0) return -1;
    return value;
}

TEST(TcpLine, SendsWithoutDelayWhileTheDoorRunsAndPutsTheBbssSettingBack) {
    TempDir dir;
    const test::TcpPair pair = test::ConnectedTcpPair();
    ASSERT_GE(pair.door, 0);
    ASSERT_EQ(NoDelay(pair.door), 0) << "as a BBS leaves it";
    std::string door32 = kDoor32Sys;
    door32.replace(door32.find("-1"), 2, "7");
    dir.Write("door32.sys", door32);
    test::PlaceSamples(dir, "door32.sys");
    const pid_t door = fork();
    ASSERT_GE(door, 0);
    if (door == 0) {
        setsid();
        dup2(pair.door, 7);
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        execl(ZORVANE_BINARY, ZORVANE_BINARY, "zorvane.cfg", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The door's end stays open here too, as in the BBS, which reads its setting afterwards.
    int caller = pair.caller;
    const Relayed relayed = Relay(caller, door, seconds(20), [&] {
        EXPECT_EQ(NoDelay(pair.door), 1) << "while the door runs";
    });
    EXPECT_EQ(relayed.status, 0);
    EXPECT_EQ(NoDelay(pair.door), 0) << "after the door";
    close(caller);
    close(pair.door);
}

// The door's end of a relay that stops reading or hangs up after "e": the wait for the last
// screen is bounded, and a hang-up ends it at once.
class LastScreenNotTaken : public testing::TestWithParam<std::tuple<bool, AfterLeaving>> {};

TEST_P(LastScreenNotTaken, EndsWithinItsBound) {
    const auto [pty, after] = GetParam();
    TempDir dir;
    dir.Write("door32.sys", kDoor32Sys);
    test::PlaceSamples(dir, "door32.sys");
    const test::LineEnds line = pty ? test::PtyLineEnds() : test::SocketLineEnds();
    int master = line.caller;
    const pid_t door = StartDoorOn(dir, line);
    ASSERT_GE(door, 0);
    const Relayed relayed = Relay(master, door, seconds(20), {}, after);
    if (master >= 0) close(master);
    ASSERT_GE(relayed.status, 0) << relayed.received;
    if (after == AfterLeaving::kHangsUp) {
        EXPECT_LT(relayed.fromGoodbyeToExit, milliseconds(1000));
    } else {
        EXPECT_GE(relayed.fromGoodbyeToExit, milliseconds(1900));
        EXPECT_LT(relayed.fromGoodbyeToExit, milliseconds(3000));
        EXPECT_LT(relayed.cpuSeconds, 0.25) << "the wait sleeps";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Relays, LastScreenNotTaken,
    testing::Combine(testing::Bool(),
                     testing::Values(AfterLeaving::kStopsReading, AfterLeaving::kHangsUp)),
    [](const testing::TestParamInfo<std::tuple<bool, AfterLeaving>>& info) {
        return std::string(std::get<0>(info.param) ? "Pty" : "UnixSocket") +
               (std::get<1>(info.param) == AfterLeaving::kHangsUp ? "HangsUp" : "StopsReading");
    });

INSTANTIATE_TEST_SUITE_P(Relays, LastScreen, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Pty" : "UnixSocket";
                         });

}  // namespace
}  // namespace zorvane
