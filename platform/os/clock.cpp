#include "platform/os/clock.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/os/civil_time.h"
#include "platform/os/signals.h"
#include "platform/os/time_zone.h"

namespace zorvane {

namespace {

// The PC timer runs at 1193182 Hz and ticks every 65536 counts.
constexpr int64_t kTimerHz = 1193182;
constexpr int64_t kCountsPerTick = 65536;
constexpr int64_t kTicksPerWaitUnit = 18;

WallTime WithMilliseconds(WallTime t, int millisecond) {
    t.millisecond = millisecond;
    return t;
}

}  // namespace

WallTime SystemClock::Now() {
    struct timespec ts = {};
    clock_gettime(CLOCK_REALTIME, &ts);
    const int64_t utc = ts.tv_sec;
    return WithMilliseconds(CivilFromSeconds(utc + LocalTimeZone().OffsetAt(utc)),
                            static_cast<int>(ts.tv_nsec / 1000000));
}

int64_t SystemClock::MonotonicMs() {
    struct timespec ts = {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SystemClock::WaitReadable(std::span<const int> fds, int timeoutMs) {
    std::vector<struct pollfd> polled;
    polled.reserve(fds.size() + 1);
    for (int fd : fds) {
        if (fd >= 0) polled.push_back({fd, POLLIN, 0});
    }
    // A hang-up signal wakes the wait even when it arrived just before the wait began.
    const int wake = HangupWakeDescriptor();
    if (wake >= 0) polled.push_back({wake, POLLIN, 0});
    // An interrupted wait returns early; every caller waits in a loop that checks the time.
    poll(polled.data(), polled.size(), timeoutMs);
    // Drained whatever poll said: a signal that interrupted the poll wrote after it looked.
    if (wake >= 0) DrainHangupWake();
}

FakeClock::FakeClock(WallTime start)
    : wallOffsetMs_(SecondsFromCivil(start) * 1000 + start.millisecond) {}

WallTime FakeClock::Now() {
    // Plain calendar arithmetic on a "local" epoch: no time zone can shift the date the test
    // set.
    const int64_t wallMs = wallOffsetMs_ + monotonicMs_;
    return WithMilliseconds(CivilFromSeconds(FloorDiv(wallMs, 1000)),
                            static_cast<int>(wallMs - FloorDiv(wallMs, 1000) * 1000));
}

void FakeClock::WaitReadable(std::span<const int> /*fds*/, int timeoutMs) {
    int64_t until = timeoutMs >= 0 ? monotonicMs_ + timeoutMs : NextActionMs(monotonicMs_);
    // An action already overdue wakes the wait at once.
    until = std::max(std::min(until, NextActionMs(until)), monotonicMs_);
    sleptMs_ += until - monotonicMs_;
    ++waits_;
    monotonicMs_ = until;
    RunDueActions();
}

void FakeClock::Advance(int64_t ms) {
    const int64_t target = monotonicMs_ + std::max<int64_t>(ms, 0);
    for (;;) {
        RunDueActions();
        const int64_t next = NextActionMs(target);
        if (next >= target) break;
        monotonicMs_ = next;  // each action sees the time it was scheduled for
    }
    monotonicMs_ = target;
    RunDueActions();
}

void FakeClock::SetWallClock(WallTime t) {
    wallOffsetMs_ = SecondsFromCivil(t) * 1000 + t.millisecond - monotonicMs_;
}

void FakeClock::ScheduleAt(int64_t atMs, std::function<void()> action) {
    scheduled_.push_back({atMs, std::move(action)});
}

int64_t FakeClock::NextActionMs(int64_t fallbackMs) const {
    int64_t next = std::numeric_limits<int64_t>::max();
    for (const Scheduled& s : scheduled_) next = std::min(next, s.atMs);
    return scheduled_.empty() ? fallbackMs : next;
}

void FakeClock::RunDueActions() {
    for (;;) {
        // The first of the earliest, so actions due together run in the order scheduled.
        auto due = scheduled_.end();
        for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it) {
            if (it->atMs <= monotonicMs_ && (due == scheduled_.end() || it->atMs < due->atMs)) {
                due = it;
            }
        }
        if (due == scheduled_.end()) return;
        // Taken out before it runs: the action may schedule more, which moves the vector.
        std::function<void()> action = std::move(due->action);
        scheduled_.erase(due);
        action();
    }
}

int32_t ClockSeconds(Clock& clock) {
    const WallTime t = clock.Now();
    return t.hour * 3600 + t.minute * 60 + t.second;
}

int64_t TickCount(Clock& clock) {
    // ticks = ms * 1193182 / 65536000, split so the product cannot overflow however long the
    // machine has been up.
    constexpr int64_t kMsCounts = kCountsPerTick * 1000;
    const int64_t ms = clock.MonotonicMs();
    const int64_t whole = FloorDiv(ms, kMsCounts);
    const int64_t rest = ms - whole * kMsCounts;
    return whole * kTimerHz + rest * kTimerHz / kMsCounts;
}

int64_t WaitUnitsToMs(int units) {
    if (units <= 0) return 0;
    // Rounded up, so that waiting this long always sees the tick count move on 18 per unit.
    const int64_t counts = static_cast<int64_t>(units) * kTicksPerWaitUnit * kCountsPerTick * 1000;
    return (counts + kTimerHz - 1) / kTimerHz;
}

std::string TwoDigits(int value) {
    const int digits = (value % 100 + 100) % 100;
    return {static_cast<char>('0' + digits / 10), static_cast<char>('0' + digits % 10)};
}

std::string DateMmDdYy(const WallTime& t) {
    return TwoDigits(t.month) + "-" + TwoDigits(t.day) + "-" + TwoDigits(t.year % 100);
}

std::string DateMmDdYyyy(const WallTime& t) {
    std::string year = std::to_string(t.year);
    if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
    return TwoDigits(t.month) + "-" + TwoDigits(t.day) + "-" + year;
}

std::string TimeHhMm(const WallTime& t) {
    return TwoDigits(t.hour) + ":" + TwoDigits(t.minute);
}

std::string TimeHhMmSs(const WallTime& t) {
    return TimeHhMm(t) + ":" + TwoDigits(t.second);
}

}  // namespace zorvane
