// The binary at the selection prompt, idle until the port refresh, on a pty that is the
// caller's line and the door's controlling terminal (as some BBS packages run native doors):
// while the port is closed and opened again the pty stays raw, so the caller's keys do not
// echo and a Ctrl-C is a key, not a SIGINT. The test build brings the refresh forward; the
// real program's refresh, 50 idle seconds in, is the suite's one long real-time test.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <map>
#include <string>

#include "support/pty_session.h"
#include "support/quick_waits.h"
#include "support/remote_session.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

struct Refresh {
    std::string binary;
    std::map<std::string, std::string> env;
    milliseconds startsAfter;  ///< idle time before the first refresh closes the port
    milliseconds closedFor;    ///< the refresh's pause with the port closed
};

void ExpectThePtyStaysRawThroughTheRefresh(const Refresh& refresh) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::PtySession door(refresh.binary, {"zorvane.cfg", "/FD"}, dir.path(), refresh.env);
    door.AnswerQueries();
    ASSERT_TRUE(door.WaitForRowContaining(23, "Would you like instructions? (y/N)", 15s));
    door.Type("n");
    ASSERT_TRUE(door.WaitForRowContaining(15, "minutes left) Your Selection:", 10s));
    const auto idleFrom = steady_clock::now();
    const milliseconds start = refresh.startsAfter;
    const milliseconds closed = refresh.closedFor;

    door.WaitUntil([&] { return steady_clock::now() - idleFrom >= start - 1s; }, start + 5s);
    bool alwaysRaw = true;
    auto sample = [&] {
        termios modes{};
        if (door.Modes(modes) && (modes.c_lflag & (ECHO | ICANON | ISIG))) alwaysRaw = false;
        return false;
    };
    door.WaitUntil([&] { return sample() || steady_clock::now() - idleFrom >= start + closed / 4; },
                   5s);
    // A quarter into the refresh, while the port is closed; the door reads it when the port
    // is open again, and closes it once more for the next refresh.
    door.Type("\x03");
    door.WaitUntil(
        [&] {
            return sample() || steady_clock::now() - idleFrom >= start + closed + closed * 3 / 10;
        },
        5s);
    // A key the caller means, in the second refresh (a refresh forgets what it had received).
    door.Type("i");
    const auto typedAt = steady_clock::now();
    const bool answered = door.WaitUntil(
        [&] {
            return sample() ||
                   door.Row(1).find("How to play the Zorvane lottery") != std::string::npos;
        },
        8s);
    const auto answerAfter = duration_cast<milliseconds>(steady_clock::now() - typedAt);
    EXPECT_TRUE(alwaysRaw) << "the pty stayed raw through the refresh";
    ASSERT_TRUE(answered) << "the Ctrl-C was a key and the next key was served";
    EXPECT_GE(answerAfter, closed / 2) << "the keys waited for the port to open again";
    EXPECT_EQ(door.WaitForExit(100ms), -1);
    kill(door.Pid(), SIGHUP);
    EXPECT_EQ(door.WaitForExit(5s), 0);
}

TEST(IdleRefresh, KeepsTheCallersPtyRawAndACtrlCInItIsAKey) {
    ExpectThePtyStaysRawThroughTheRefresh(
        {.binary = test::kQuickWaitsBinary,
         .env = {{"ZORVANE_TEST_REFRESH_SECONDS", "2"}, {"ZORVANE_TEST_PAUSE_MS", "1000"}},
         .startsAfter = 2s,
         .closedFor = 1000ms});
}

// The program as installed: the refresh 50 idle seconds in, the port closed for two seconds.
TEST(RealTimeIdleRefresh, KeepsTheCallersPtyRawAndACtrlCInItIsAKey) {
    ExpectThePtyStaysRawThroughTheRefresh(
        {.binary = ZORVANE_BINARY, .env = {}, .startsAfter = 50s, .closedFor = 1978ms});
}

}  // namespace
}  // namespace zorvane
