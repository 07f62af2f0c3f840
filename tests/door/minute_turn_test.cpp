// The caller's minutes turn over with the wall clock's minute, whatever fraction of a second
// the door started at: the status line's redraw at hh:mm:00 already shows the new minutes, and
// a call whose time runs out ends on that boundary. Start-up reads the clock as a BBS starts
// the door; the prompt then waits on the fake clock.
#include <gtest/gtest.h>

#include <string>

#include "door/input.h"
#include "door/start_door.h"
#include "support/door_texts.h"
#include "support/local_door_fixture.h"

namespace zorvane {
namespace {

using test::kExpired;

class MinuteTurnTest : public test::LocalDoorTest, public testing::WithParamInterface<int> {
  protected:
    std::string StatusCells(int row, int column, int width) const {
        return console->Model().RowText(row).substr(column - 1, width);
    }
};

// Three minutes from 07:55:35 and a fraction: 2 left at 07:56:00, 1 at 07:57:00, and the call
// ends there, under two minutes left.
TEST_P(MinuteTurnTest, RedrawOnTheMinuteAndTheEndOfTimeFollowTheClock) {
    const int millisecond = GetParam();
    clock.SetWallClock({2027, 1, 2, 7, 55, 35, millisecond});
    door->commandLine = "local";
    StartDoor(*door);
    door->session.account.minutesAtEntry = 3;
    const int64_t start = clock.MonotonicMs();
    // Milliseconds from the start to 07:56:00.000 and to 07:57:00.000.
    const int64_t toFirstMinute = 24'000 + (1000 - millisecond);
    const int64_t toSecondMinute = toFirstMinute + 60'000;

    // Read just after each boundary's redraw: the wait after it has begun.
    std::string leftAtFirst, usedAtFirst, clockAtFirst, leftBeforeSecond;
    clock.ScheduleAt(start + toFirstMinute + 1, [&] {
        leftAtFirst = StatusCells(25, 71, 3);
        usedAtFirst = StatusCells(24, 71, 3);
        clockAtFirst = StatusCells(25, 75, 5);
    });
    clock.ScheduleAt(start + toSecondMinute - 1,
                     [&] { leftBeforeSecond = StatusCells(25, 71, 3); });

    RunToEnd([&] { GetInput(*door, {.echoFg = 15, .promptFg = 15, .echo = true}); });
    EXPECT_EQ(clockAtFirst, "07:56");
    EXPECT_EQ(leftAtFirst, "  2") << "the redraw at 07:56:00 shows the new minute";
    EXPECT_EQ(usedAtFirst, "  1");
    EXPECT_EQ(leftBeforeSecond, "  2");
    EXPECT_EQ(clock.MonotonicMs() - start, toSecondMinute) << "ended at 07:57:00.000";
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += StatusCells(row, 1, 80) + "\n";
    EXPECT_NE(screen.find(kExpired), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(StartFractions, MinuteTurnTest, testing::Values(0, 900, 999),
                         [](const testing::TestParamInfo<int>& info) {
                             return "AtMillisecond" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace zorvane
