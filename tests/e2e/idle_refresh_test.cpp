// The real binary at the selection prompt, idle until the port refresh at 50 idle seconds, on a
// pty that is the caller's line and the door's controlling terminal (as some BBS packages run
// native doors): while the port is closed and opened again the pty stays raw, so the caller's
// keys do not echo and a Ctrl-C is a key, not a SIGINT. The only test that waits that long.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <string>

#include "support/pty_session.h"
#include "support/remote_session.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

TEST(IdleRefresh, KeepsTheCallersPtyRawAndACtrlCInItIsAKey) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::PtySession door(ZORVANE_BINARY, {"zorvane.cfg", "/FD"}, dir.path());
    door.AnswerQueries();
    ASSERT_TRUE(door.WaitForRowContaining(23, "Would you like instructions? (y/N)", 15s));
    door.Type("n");
    ASSERT_TRUE(door.WaitForRowContaining(15, "minutes left) Your Selection:", 10s));
    const auto idleFrom = steady_clock::now();

    door.WaitUntil([&] { return steady_clock::now() - idleFrom >= 49s; }, 55s);
    bool alwaysRaw = true;
    auto sample = [&] {
        termios modes{};
        if (door.Modes(modes) && (modes.c_lflag & (ECHO | ICANON | ISIG))) alwaysRaw = false;
        return false;
    };
    door.WaitUntil([&] { return sample() || steady_clock::now() - idleFrom >= 50500ms; }, 5s);
    // Half a second into the refresh, while the port is closed for its 2 seconds; the door
    // reads it when the port is open again, and closes it once more for the next refresh.
    door.Type("\x03");
    door.WaitUntil([&] { return sample() || steady_clock::now() - idleFrom >= 52600ms; }, 5s);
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
    EXPECT_GE(answerAfter, 1000ms) << "the keys waited for the port to open again";
    EXPECT_EQ(door.WaitForExit(100ms), -1);
    kill(door.Pid(), SIGHUP);
    EXPECT_EQ(door.WaitForExit(5s), 0);
}

}  // namespace
}  // namespace zorvane
