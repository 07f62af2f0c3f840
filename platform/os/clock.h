#pragma once
// The door's one clock: the local wall clock for what is shown and written, a clock that never
// jumps for every duration, the PC tick count, and the door's only ways to wait.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zorvane {

/// Local date and time of day as the wall clock shows it.
struct WallTime {
    int year = 1980;
    int month = 1;  ///< 1..12
    int day = 1;    ///< 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;  ///< 0..999, so a wait can end on the next second of the clock shown
};

class Clock {
  public:
    virtual ~Clock() = default;
    /// The local wall-clock date and time (may jump: daylight saving, corrections).
    virtual WallTime Now() = 0;
    /// Milliseconds from an arbitrary origin on a clock that never jumps.
    virtual int64_t MonotonicMs() = 0;
    /// Sleeps in the operating system until one of `fds` is readable (or hung up) or
    /// `timeoutMs` has passed. Negative descriptors are ignored. A fake clock moves its time on
    /// instead of sleeping.
    virtual void WaitReadable(std::span<const int> fds, int timeoutMs) = 0;
    /// Sleeps for `ms` milliseconds.
    void Sleep(int ms) { WaitReadable({}, ms); }
};

/// The system's clocks: local time from the time zone, durations from CLOCK_MONOTONIC, waits
/// through poll().
class SystemClock final : public Clock {
  public:
    WallTime Now() override;
    int64_t MonotonicMs() override;
    void WaitReadable(std::span<const int> fds, int timeoutMs) override;
};

/// A clock for tests: time moves only when the door waits (or the test advances it). Actions
/// scheduled at a time run when the clock reaches it, so a test can script a caller's keys.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(WallTime start = {2026, 12, 22, 12, 0, 0});
    WallTime Now() override;
    int64_t MonotonicMs() override { return monotonicMs_; }
    /// Moves the time on to the earlier of the time-out and the next scheduled action, which
    /// then runs; the descriptors are not looked at. A negative time-out waits for the next
    /// action (and returns at once when there is none, as nothing could ever wake it).
    void WaitReadable(std::span<const int> fds, int timeoutMs) override;

    /// Moves both clocks on by `ms`, running the actions that fall due on the way.
    void Advance(int64_t ms);
    /// Sets the wall clock to `t` without moving the clock that never jumps (a daylight-saving
    /// change or a correction).
    void SetWallClock(WallTime t);
    /// Runs `action` once the time reaches `atMs` on the clock that never jumps.
    void ScheduleAt(int64_t atMs, std::function<void()> action);
    /// Total milliseconds the door has slept on this clock.
    int64_t SleptMs() const { return sleptMs_; }
    /// How many times the door has waited on this clock (its wake-ups).
    int64_t Waits() const { return waits_; }

  private:
    /// Runs, earliest first, every action due by now (including ones a running action adds).
    void RunDueActions();
    /// The time of the earliest scheduled action, or `fallbackMs` when there is none.
    int64_t NextActionMs(int64_t fallbackMs) const;

    int64_t monotonicMs_ = 0;
    /// The wall clock, as milliseconds since 1970 counted as if local time were UTC, minus the
    /// monotonic time: the wall clock runs on with the monotonic one until it is set.
    int64_t wallOffsetMs_ = 0;
    int64_t sleptMs_ = 0;
    int64_t waits_ = 0;
    struct Scheduled {
        int64_t atMs;
        std::function<void()> action;
    };
    std::vector<Scheduled> scheduled_;  ///< in the order scheduled, which breaks ties
};

/// Time of day in seconds: hours x 3600 + minutes x 60 + seconds.
int32_t ClockSeconds(Clock& clock);

/// The PC timer tick count (about 18.2 ticks a second), derived from the clock that never jumps.
int64_t TickCount(Clock& clock);

/// `value` as two digits with a leading zero (the last two digits of a larger number), as the
/// door writes months, days, years, hours, minutes and seconds.
std::string TwoDigits(int value);

/// The date and time as the door writes them in its files and logs: MM-DD-YY, MM-DD-YYYY,
/// HH:MM and HH:MM:SS, every part with its leading zero.
std::string DateMmDdYy(const WallTime& t);
std::string DateMmDdYyyy(const WallTime& t);
std::string TimeHhMm(const WallTime& t);
std::string TimeHhMmSs(const WallTime& t);

/// Milliseconds that `units` wait units of 18 ticks last (about 989 ms each).
int64_t WaitUnitsToMs(int units);

}  // namespace zorvane
