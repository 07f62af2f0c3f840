/*
 * Checks timing against two clocks: a scripted FakeClock and the SystemClock, which reads real
 * time. FakeClock moves on when a test calls Advance() or when Sleep() or WaitReadable() is called
 * on it, and it runs scheduled actions as their moments are reached; SleptMs() counts the waiting
 * but not the advancing. The tick and wait-unit conversions are checked on top of it. The
 * SystemClock tests really sleep, so their limits are loose. The signal tests share process-wide
 * hangup state, so they install the handlers and reset that state before waiting.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/signals.h"

namespace zorvane {
namespace {

void ExpectWall(const WallTime& t, WallTime want) {
    EXPECT_EQ(t.year, want.year);
    EXPECT_EQ(t.month, want.month);
    EXPECT_EQ(t.day, want.day);
    EXPECT_EQ(t.hour, want.hour);
    EXPECT_EQ(t.minute, want.minute);
    EXPECT_EQ(t.second, want.second);
}

TEST(FakeClock, WallClockRunsWithTheMonotonicClock) {
    FakeClock clock({2026, 12, 22, 12, 0, 0});
    EXPECT_EQ(clock.MonotonicMs(), 0);
    // The wall clock shows whole seconds, so 999 ms leave it unchanged and the next single
    // millisecond turns it.
    clock.Advance(999);
    ExpectWall(clock.Now(), {2026, 12, 22, 12, 0, 0});
    clock.Advance(1);
    ExpectWall(clock.Now(), {2026, 12, 22, 12, 0, 1});
    clock.Advance(3600 * 1000);
    ExpectWall(clock.Now(), {2026, 12, 22, 13, 0, 1});
    EXPECT_EQ(clock.MonotonicMs(), 3601 * 1000);
    EXPECT_EQ(clock.SleptMs(), 0);  // the test moved the time, the door did not sleep
}

TEST(FakeClock, SettingTheWallClockBackLeavesTheMonotonicClock) {
    FakeClock clock({2026, 10, 25, 3, 0, 0});
    clock.Advance(1500);
    // The monotonic clock stands half a second past a whole one here. If that half carried over,
    // the new wall clock would turn after 500 ms instead of 1000.
    clock.SetWallClock({2026, 10, 25, 2, 0, 0});
    EXPECT_EQ(clock.MonotonicMs(), 1500);
    ExpectWall(clock.Now(), {2026, 10, 25, 2, 0, 0});
    // The new wall clock runs on whole seconds from when it was set.
    clock.Advance(999);
    ExpectWall(clock.Now(), {2026, 10, 25, 2, 0, 0});
    clock.Advance(1);
    ExpectWall(clock.Now(), {2026, 10, 25, 2, 0, 1});
    EXPECT_EQ(clock.MonotonicMs(), 2500);
}

TEST(FakeClock, DateRollsOverAtMidnight) {
    struct Case {
        WallTime start;
        int64_t advanceMs;
        WallTime want;
    };
    // The rows cross a plain day, a year end, 29 February in a leap year, the end of February in a
    // common year, and a month end by three whole days.
    const Case kCases[] = {
        {{2026, 12, 22, 23, 59, 59}, 1000, {2026, 12, 23, 0, 0, 0}},
        {{2026, 12, 31, 23, 59, 59}, 1000, {2027, 1, 1, 0, 0, 0}},
        {{2028, 2, 28, 23, 59, 30}, 60000, {2028, 2, 29, 0, 0, 30}},
        {{2027, 2, 28, 23, 0, 0}, 3600 * 1000, {2027, 3, 1, 0, 0, 0}},
        {{2026, 4, 30, 12, 0, 0}, 3 * 86400 * 1000, {2026, 5, 3, 12, 0, 0}},
    };
    for (const Case& c : kCases) {
        FakeClock clock(c.start);
        clock.Advance(c.advanceMs);
        SCOPED_TRACE(std::to_string(c.want.year) + "-" + std::to_string(c.want.month) + "-" +
                     std::to_string(c.want.day));
        ExpectWall(clock.Now(), c.want);
    }
}

TEST(FakeClock, WaitStopsAtTheNextActionAndRunsIt) {
    FakeClock clock;
    std::vector<std::string> ran;
    clock.ScheduleAt(300, [&] { ran.push_back("300@" + std::to_string(clock.MonotonicMs())); });
    clock.ScheduleAt(100, [&] {
        ran.push_back("100@" + std::to_string(clock.MonotonicMs()));
        // Scheduled from inside a running action, this one still has to come before the action at
        // 300 that was queued earlier.
        clock.ScheduleAt(200, [&] { ran.push_back("200@" + std::to_string(clock.MonotonicMs())); });
    });
    clock.WaitReadable({}, 1000);
    EXPECT_EQ(clock.MonotonicMs(), 100);
    clock.WaitReadable({}, 1000);
    EXPECT_EQ(clock.MonotonicMs(), 200);
    clock.WaitReadable({}, 50);  // times out before the action at 300
    EXPECT_EQ(clock.MonotonicMs(), 250);
    // Sleep() is cut short by an action just as WaitReadable() is: it ends at 300, after 50 of its
    // 1000 ms.
    clock.Sleep(1000);
    EXPECT_EQ(clock.MonotonicMs(), 300);
    clock.Sleep(1000);
    EXPECT_EQ(clock.MonotonicMs(), 1300);
    EXPECT_EQ(ran, (std::vector<std::string>{"100@100", "200@200", "300@300"}));
    // The waits add up as the time that really passed in each, not as the timeouts asked for: 100
    // + 100 + 50 + 50 + 1000.
    EXPECT_EQ(clock.SleptMs(), 1300);
}

TEST(FakeClock, AdvanceRunsEveryDueActionInTimeOrder) {
    FakeClock clock;
    std::vector<std::string> ran;
    auto record = [&](std::string name) {
        // The name is captured by value because the returned action runs after record() has
        // returned and its parameter is gone.
        return [&ran, &clock, name] {
            ran.push_back(name + "@" + std::to_string(clock.MonotonicMs()));
        };
    };
    clock.ScheduleAt(400, record("c"));
    clock.ScheduleAt(100, record("a"));
    clock.ScheduleAt(100, record("b"));  // same time: after "a", which was scheduled first
    // This action adds to the queue while Advance() is working through it. The one at 260 falls
    // inside the same advance and runs in it; the one at 900 lies past 500 and stays pending.
    clock.ScheduleAt(250, [&] {
        ran.push_back("chain@" + std::to_string(clock.MonotonicMs()));
        clock.ScheduleAt(260, record("chained"));
        clock.ScheduleAt(900, record("late"));
    });
    clock.Advance(500);
    EXPECT_EQ(clock.MonotonicMs(), 500);
    EXPECT_EQ(ran,
              (std::vector<std::string>{"a@100", "b@100", "chain@250", "chained@260", "c@400"}));
    EXPECT_EQ(clock.SleptMs(), 0);
}

TEST(FakeClock, OverdueActionWakesTheNextWaitAtOnce) {
    FakeClock clock;
    clock.Advance(500);
    bool ran = false;
    clock.ScheduleAt(100, [&] { ran = true; });
    clock.WaitReadable({}, 1000);
    EXPECT_TRUE(ran);
    // The action was due at 100, but the clock neither goes back to that moment nor moves on, so
    // the wait costs no time.
    EXPECT_EQ(clock.MonotonicMs(), 500);
    EXPECT_EQ(clock.SleptMs(), 0);
}

TEST(Clock, ClockSecondsIsTheTimeOfDay) {
    FakeClock clock({2026, 12, 22, 1, 2, 3});
    // 1 * 3600 + 2 * 60 + 3 = 3723.
    EXPECT_EQ(ClockSeconds(clock), 3723);
    clock.SetWallClock({2026, 12, 22, 23, 59, 59});
    EXPECT_EQ(ClockSeconds(clock), 86399);
    clock.Advance(1000);
    // The count wraps from 86399 to 0 at midnight, so a later reading can be smaller than an
    // earlier one.
    EXPECT_EQ(ClockSeconds(clock), 0);
}

TEST(Clock, TickCountRunsAtTheTimerRate) {
    struct Case {
        int64_t ms;
        int64_t ticks;
    };
    // 1193182 / 65536 ticks a second, rounded down.
    const Case kCases[] = {
        {0, 0},
        {54, 0},
        {55, 1},
        {1000, 18},
        {3600000, 65543},
        {86400000, 1573042},
        {1'000'000'000'000'000, 18'206'512'451'171},
    };
    for (const Case& c : kCases) {
        FakeClock clock;
        clock.Advance(c.ms);
        // 54 ms are 0.98 of a tick and 55 ms are 1.001. In the last row, milliseconds times
        // 1193182 would pass the range of int64_t, so the conversion can't simply multiply first
        // in 64 bits.
        EXPECT_EQ(TickCount(clock), c.ticks) << c.ms;
    }
}

TEST(Clock, WaitUnitsAreEighteenTicks) {
    EXPECT_EQ(WaitUnitsToMs(0), 0);
    // Eighteen ticks last 18 * 65536 / 1193182 s, about 988.66 ms.
    EXPECT_GE(WaitUnitsToMs(1), 988);
    EXPECT_LE(WaitUnitsToMs(1), 990);
    EXPECT_GE(WaitUnitsToMs(3), 2964);
    EXPECT_LE(WaitUnitsToMs(3), 2968);
    // Waiting n units moves the tick count on by 18 n, and a millisecond less would not.
    for (int units : {1, 2, 3, 5, 10, 60, 1000, 100000}) {
        FakeClock clock;
        // The conversion has to round up, and only once, at the end. One unit is 989 ms, since 988
        // ms give 17 ticks. Three units are 2966 ms; three times 989 would be 2967, and the count
        // already reads 54 a millisecond before that.
        clock.Advance(WaitUnitsToMs(units) - 1);
        EXPECT_LT(TickCount(clock), 18 * units) << units;
        clock.Advance(1);
        EXPECT_EQ(TickCount(clock), 18 * units) << units;
    }
}

TEST(SystemClock, NowIsTheLocalTime) {
    SystemClock clock;
    const time_t before = time(nullptr);
    const WallTime now = clock.Now();
    const time_t after = time(nullptr);
    struct tm tm = {};
    tm.tm_year = now.year - 1900;
    tm.tm_mon = now.month - 1;
    tm.tm_mday = now.day;
    tm.tm_hour = now.hour;
    tm.tm_min = now.minute;
    tm.tm_sec = now.second;
    // A negative value makes mktime() work out for itself whether daylight time applies.
    tm.tm_isdst = -1;
    const time_t shown = mktime(&tm);  // the local time read back as a moment
    EXPECT_GE(shown, before - 1);
    EXPECT_LE(shown, after + 1);
}

TEST(SystemClock, MonotonicMsMovesOnWhileSleeping) {
    SystemClock clock;
    const int64_t start = clock.MonotonicMs();
    clock.Sleep(30);
    const int64_t slept = clock.MonotonicMs() - start;
    // The lower limit sits a little under the 30 ms asked for, and the upper one leaves room for a
    // busy machine.
    EXPECT_GE(slept, 25);
    EXPECT_LT(slept, 5000);
}

class PipeFixture : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
    void TearDown() override {
        // A test that closes an end itself sets it to -1, so that it isn't closed a second time
        // here.
        if (fds_[0] >= 0) close(fds_[0]);
        if (fds_[1] >= 0) close(fds_[1]);
    }
    int fds_[2] = {-1, -1};
};

using SystemClockWait = PipeFixture;

TEST_F(SystemClockWait, ReturnsSoonWhenDataArrives) {
    SystemClock clock;
    std::thread writer([this] {
        // The delay gives the main thread time to be inside the wait before the byte arrives.
        timespec delay = {0, 50 * 1000 * 1000};
        nanosleep(&delay, nullptr);
        ASSERT_EQ(write(fds_[1], "k", 1), 1);
    });
    const int64_t start = clock.MonotonicMs();
    const int watched[] = {-1, fds_[0]};  // the negative descriptor is left out
    clock.WaitReadable(watched, 10000);
    const int64_t waited = clock.MonotonicMs() - start;
    writer.join();
    // The limit is half the timeout, so a wait that missed the data and ran its full 10 seconds
    // fails.
    EXPECT_LT(waited, 5000);
    char byte = 0;
    // The wait only reports the data; the byte is still in the pipe to be read.
    EXPECT_EQ(read(fds_[0], &byte, 1), 1);
}

TEST_F(SystemClockWait, SleepsTheTimeoutWithoutData) {
    SystemClock clock;
    const int64_t start = clock.MonotonicMs();
    const int watched[] = {fds_[0]};
    clock.WaitReadable(watched, 150);
    const int64_t waited = clock.MonotonicMs() - start;
    EXPECT_GE(waited, 140);
    EXPECT_LT(waited, 5000);
}

TEST_F(SystemClockWait, ReturnsWhenTheWriterHangsUp) {
    SystemClock clock;
    // With its only write end closed, the pipe reports a hang-up on the read end although no byte
    // ever comes.
    close(fds_[1]);
    fds_[1] = -1;
    const int64_t start = clock.MonotonicMs();
    const int watched[] = {fds_[0]};
    clock.WaitReadable(watched, 10000);
    EXPECT_LT(clock.MonotonicMs() - start, 5000);
}

TEST(SystemClockSignal, HangupSignalThatCameJustBeforeTheWaitWakesItAtOnce) {
    // The handlers must be in place before the signal is raised, as the default action of SIGTERM
    // would end the test process.
    InstallProcessSignals();
    ResetHangupSignal();
    SystemClock clock;
    raise(SIGTERM);  // handled before the wait begins, as when it lands between two polls
    const int64_t start = clock.MonotonicMs();
    clock.WaitReadable({}, 5000);
    EXPECT_LT(clock.MonotonicMs() - start, 1000);
    EXPECT_TRUE(HangupSignalled());

    // Once woken, later waits sleep again.
    const int64_t again = clock.MonotonicMs();
    // HangupSignalled() is still true here, so it is the wake that is used up by one wait, not the
    // flag.
    clock.WaitReadable({}, 150);
    EXPECT_GE(clock.MonotonicMs() - again, 140);
    ResetHangupSignal();
}

TEST(SystemClockSignal, HangupSignalDuringAWaitWakesItAndLaterWaitsSleepAgain) {
    InstallProcessSignals();
    ResetHangupSignal();
    SystemClock clock;
    // The signal comes from a thread that blocks it, so it lands in the waiting thread.
    std::thread sender([] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        timespec delay = {0, 50 * 1000 * 1000};
        nanosleep(&delay, nullptr);
        // kill() addresses the whole process. raise() would address this thread, where the signal
        // is blocked and would stay pending.
        kill(getpid(), SIGTERM);
    });
    const int64_t start = clock.MonotonicMs();
    clock.WaitReadable({}, 5000);
    sender.join();
    EXPECT_LT(clock.MonotonicMs() - start, 1000);
    EXPECT_TRUE(HangupSignalled());
    const int64_t again = clock.MonotonicMs();
    clock.WaitReadable({}, 150);
    EXPECT_GE(clock.MonotonicMs() - again, 140) << "the wake was used up";
    ResetHangupSignal();
}

}  // namespace
}  // namespace zorvane
