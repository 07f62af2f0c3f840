// The caller's minutes recomputed from the clock: the minutes in the door count wall-clock
// minute boundaries on the clock that never jumps.
#include <gtest/gtest.h>

#include "session/time_accounting.h"
#include "support/door_fixture.h"

namespace zorvane {
namespace {

class TimeAccountingTest : public test::DoorTest {
  protected:
    // The door starts now, at the fake clock's wall time.
    void StartDoorAt(WallTime start) {
        clock.SetWallClock(start);
        door.session.time.doorStartMinute = static_cast<i16>(start.hour * 60 + start.minute);
        door.startMs = clock.MonotonicMs();
        door.startSecond = start.second;
    }
};

TEST_F(TimeAccountingTest, MinutesLeftAreEntryLessAdjustmentDoorTimeAndGames) {
    StartDoorAt({2026, 12, 22, 10, 0, 0});
    DoorSession& s = door.session;
    s.account.minutesAtEntry = 10;
    s.writeBack.sysopTimeAdjust = -5;
    s.writeBack.gameMinutes = 4;
    clock.Advance(3 * 60 * 1000);
    AccountTime(door);
    EXPECT_EQ(s.time.minutesInDoor, 3);
    EXPECT_EQ(s.writeBack.minutesLeft, 8);

    s.writeBack.gameMinutes = 20;  // more charged than left: never below 0
    AccountTime(door);
    EXPECT_EQ(s.writeBack.minutesLeft, 0);
}

TEST_F(TimeAccountingTest, MidnightAddsADayToTheCurrentMinute) {
    StartDoorAt({2026, 12, 22, 23, 58, 0});
    DoorSession& s = door.session;
    s.account.logonMinute = 23 * 60 + 50;
    s.account.minutesAtEntry = 60;
    clock.Advance(5 * 60 * 1000);  // 00:03
    AccountTime(door);
    EXPECT_EQ(s.time.currentMinute, 1443);
    EXPECT_EQ(s.time.minutesInDoor, 5);
    EXPECT_EQ(s.writeBack.minutesUsed, 13);
    EXPECT_EQ(s.writeBack.minutesLeft, 55);
}

TEST_F(TimeAccountingTest, MinuteBoundariesCountNotWholeMinutesSinceStart) {
    StartDoorAt({2026, 12, 22, 10, 0, 59});
    door.session.account.minutesAtEntry = 30;
    clock.Advance(1000);  // 10:01:00: one boundary passed
    AccountTime(door);
    EXPECT_EQ(door.session.time.minutesInDoor, 1);
    EXPECT_EQ(door.session.writeBack.minutesLeft, 29);
}

TEST_F(TimeAccountingTest, AWallClockSetBackChangesNeitherDoorTimeNorMinutesLeft) {
    StartDoorAt({2026, 12, 22, 2, 30, 0});
    DoorSession& s = door.session;
    s.account.logonMinute = 2 * 60 + 20;
    s.account.minutesAtEntry = 60;
    clock.Advance(10 * 60 * 1000);
    AccountTime(door);
    const i16 leftBefore = s.writeBack.minutesLeft;
    const i16 usedBefore = s.writeBack.minutesUsed;

    clock.SetWallClock({2026, 12, 22, 1, 40, 0});  // daylight saving ends: an hour back
    AccountTime(door);
    EXPECT_EQ(s.writeBack.minutesLeft, leftBefore);
    EXPECT_EQ(s.writeBack.minutesUsed, usedBefore);
    EXPECT_EQ(s.writeBack.minutesLeft, 50);
}

}  // namespace
}  // namespace zorvane
