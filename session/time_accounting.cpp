/*
 * Derives the minutes from stored start values and the monotonic clock at each call, so no
 * rounding builds up between calls.
 */
#include "session/time_accounting.h"

#include <algorithm>

namespace zorvane {
namespace {

constexpr int kMinutesPerDay = 1440;

i16 HeldToI16(long long value) {
    return static_cast<i16>(std::clamp<long long>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

long long MinutesInDoorNow(Door& door) {
    const int64_t elapsedMs = std::max<int64_t>(0, door.io.clock.MonotonicMs() - door.startMs);
    // With startSecond 50, ten seconds of running give (50000 + 10000) / 60000 = 1: a boundary is
    // passed after less than a full minute.
    return (door.startSecond * 1000LL + elapsedMs) / 60000;
}

long long ChatMinutesSoFar(Door& door) {
    if (!door.chat) return 0;
    return std::max<long long>(0, MinutesInDoorNow(door) - door.chat->startMinute);
}

void AccountTime(Door& door) {
    DoorSession& s = door.session;
    const long long minutesInDoor = MinutesInDoorNow(door);
    s.time.currentMinute = HeldToI16(s.time.doorStartMinute + minutesInDoor);
    s.time.minutesInDoor = HeldToI16(minutesInDoor);

    long long used = static_cast<long long>(s.time.currentMinute) - s.account.logonMinute;
    // A logon at minute 1430 and a current minute of 10 give -1420, which becomes 20.
    if (used < 0) used += kMinutesPerDay;
    s.writeBack.minutesUsed = HeldToI16(used);

    // Chat minutes are added because minutesInDoor already includes them.
    const long long left = static_cast<long long>(s.account.minutesAtEntry) -
                           s.writeBack.sysopTimeAdjust - s.time.minutesInDoor -
                           s.writeBack.gameMinutes + ChatMinutesSoFar(door);
    s.writeBack.minutesLeft = left < 1 ? 0 : HeldToI16(left);
}

}  // namespace zorvane
