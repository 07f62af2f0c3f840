// The real binary ends a call whose time runs out on the wall clock's minute: a caller with two
// minutes, started nine tenths of a second into second 58 of the door's local time (a time
// zone offset by whole seconds puts the minute's turn a second away), is told the time has
// expired as that minute turns, not at the next half-minute redraw.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "support/door_texts.h"
#include "support/drop_file_samples.h"
#include "support/remote_session.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::kExpired;

TEST(TimeExpiryOfTheBinary, TwoMinutesEndAsTheClocksMinuteTurns) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    dir.Write("door.sys",
              test::WithLine(test::WithLine(test::RemoteCallerDoorSys(), 18, "120"), 19, "2"));

    // Wait for nine tenths into a second of the system clock, then choose a zone whose local
    // time there is second 58.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long toFraction = (900'000'000L - now.tv_nsec + 1'000'000'000L) % 1'000'000'000L;
    std::this_thread::sleep_for(nanoseconds(toFraction));
    clock_gettime(CLOCK_REALTIME, &now);
    const int eastSeconds = static_cast<int>((58 - now.tv_sec % 60 + 60) % 60);
    char zone[32];
    std::snprintf(zone, sizeof zone, "ZZZ-0:00:%02d", eastSeconds);
    const long msIntoSecond = now.tv_nsec / 1'000'000;
    const auto turn = steady_clock::now() + milliseconds(2000 - msIntoSecond);

    test::RemoteSession session(dir, test::CallerLine::kSocket,
                                test::DoorStart{.environment = {{"TZ", zone}}});
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.CallerReceived().find(kExpired) != std::string::npos; }, 5s))
        << session.CallerScreenText();
    const auto told = session.ReceivedAt(session.CallerReceived().find(kExpired));
    const auto late = duration_cast<milliseconds>(told - turn);
    std::cout << "started " << msIntoSecond << " ms into second 58; told " << late.count()
              << " ms after the minute turned\n";
    EXPECT_GE(late, -20ms) << "not before the minute";
    EXPECT_LT(late, 300ms);
    EXPECT_EQ(session.WaitForExit(5s), 0);
}

}  // namespace
}  // namespace zorvane
