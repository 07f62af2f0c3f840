// What ends a waiting session: the keyboard time-out, the end of the caller's time, an idle
// remote port that does not come back, and carrier loss; all measured on the fake clock.
#include "door/session_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "door/input.h"
#include "platform/os/clock.h"
#include "support/door_fixture.h"
#include "support/door_texts.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

using test::kExpired;

// An entry prompt waits on a fake clock until it returns or a poll inside it ends the session. A
// test first puts limits, minutes or line state into door.session and the fakes, and schedules
// later events with clock.ScheduleAt, because time moves on only once the prompt is waiting.
// Prompt's result tells which way the wait ended; Sent(), ConsoleRow() and the clock then tell
// what the caller got, what the SysOp saw and when it happened.
constexpr char kGoodbye[] = "Thank you for using";

class SessionChecksTest : public test::DoorTest {
  protected:
    // The door's log of a line that does not reopen goes here, not into the build tree.
    TempDir dir;
    // Must stay below dir: members are built in declaration order and this initializer reads
    // dir.path(). Destruction runs in reverse, so this object goes while dir still exists.
    test::ScopedWorkingDirectory inDir{dir.path()};
    void SetUp() override {
        UseRemoteAnsiCaller();
        door.session.bbs.doorName = "Zorvane";
        door.session.bbs.bbsName = "The Board";
        door.session.port.useFossil = true;
        door.session.port.comPort = 1;
        door.session.port.connectSpeed = "38400";
        port.EnableCarrierEvent(true);
    }
    /// An entry prompt that waits up to `timeoutSeconds` (0: for ever); true when it returned.
    bool Prompt(i32 timeoutSeconds = 0) {
        // RunToEnd gives -1 when the callable returned by itself and the exit status when the
        // session ended inside it.
        return RunToEnd([&] {
                   // The assignment is reached only when GetInput returns; after an ended session
                   // promptEnd still holds its earlier value.
                   promptEnd = GetInput(door, {.timeoutSeconds = timeoutSeconds,
                                               .echoFg = 15,
                                               .promptFg = 15,
                                               .echo = true});
               }) == -1;
    }
    InputEnd promptEnd = InputEnd::kEntered;  ///< how the last Prompt's entry ended
};

TEST_F(SessionChecksTest, KeyboardTimeOutComesAfterTheLimitWithItsTextBellPauseAndGoodbye) {
    // The number is whole minutes, a point and the remaining hundredths without padding: 65
    // seconds are 1 minute and 8 hundredths, so the text says 1.8 and not 1.08.
    struct Case {
        i16 limit;
        i16 effective;
        const char* number;
    } cases[] = {
        {300, 300, " 5.0"},  // 301 idle seconds end the call, 300 do not
        {30, 300, " 5.0"},   // a limit under a minute counts as five minutes
        {90, 90, " 1.50"},   // hundredths of a minute, no leading zero
        {65, 65, " 1.8"},   {600, 600, " 10.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        // The case before ended the call, which may have closed the port; a new case needs an open
        // line with carrier watching on, and an empty send record so that its searches do not hit
        // older output.
        if (!port.IsOpen()) OpenLine();
        port.EnableCarrierEvent(true);
        line->ClearSent();
        door.session.input.inactivityLimit = c.limit;
        // The clock runs on through the loop, so the idle time is measured from here and not from
        // zero.
        const int64_t start = clock.MonotonicMs();
        EXPECT_FALSE(Prompt());
        // The raised limit is stored in the session itself: 30 has become 300 after the prompt.
        EXPECT_EQ(door.session.input.inactivityLimit, c.effective);

        const std::string text =
            std::string("Keyboard timeout after") + c.number + " minutes . . .";
        const size_t at = Sent().find(text);
        ASSERT_NE(at, std::string::npos);
        EXPECT_NE(Sent().substr(0, at).rfind("\x1b[1;31;40m"), std::string::npos) << "bright red";
        // Centring on 80 columns: with " 5.0" the text has 40 characters and starts at column 20;
        // with " 1.50" it has 41, and 39 / 2 rounds down to 19. The position is looked for before
        // the text, as the end of a cursor sequence such as ";20f".
        const size_t column = (80 - text.size()) / 2;
        EXPECT_NE(Sent().substr(0, at).rfind(";" + std::to_string(column) + "f"), std::string::npos)
            << "centred";
        EXPECT_NE(Sent().find('\a', at), std::string::npos) << "a bell";
        EXPECT_NE(Sent().find(kGoodbye, at), std::string::npos);
        // The poll that finds the caller idle too long comes within one poll of the limit;
        // then the three-second pause.
        const int64_t ended = clock.MonotonicMs() - start - WaitUnitsToMs(3);
        // For a limit of 300 the call must end between 301,000 and 301,250 ms, pause taken off.
        EXPECT_GE(ended, (c.effective + 1) * 1000LL);
        EXPECT_LE(ended, (c.effective + 1) * 1000LL + 250);
    }
}

TEST_F(SessionChecksTest, KeysTypedMoveTheTimeOutOn) {
    door.session.input.inactivityLimit = 300;
    // The key arrives after 200 idle seconds and starts the count anew, so the end comes at 200 +
    // 301 = 501 seconds or later.
    clock.ScheduleAt(200'000, [&] { line->Feed("a"); });
    const int64_t start = clock.MonotonicMs();
    EXPECT_FALSE(Prompt());
    EXPECT_GE(clock.MonotonicMs() - start - WaitUnitsToMs(3), 501'000);
}

TEST_F(SessionChecksTest, AWallClockSetBackAnHourDoesNotChangeTheIdleTime) {
    door.session.input.inactivityLimit = 300;
    // Both jumps matter. A count taken from the wall clock would end late after the step back, and
    // at 250 seconds, when the clock stands an hour ahead, it would end at once. The hour is
    // changed without a carry into the date, so the fake clock must start at an hour from 1 to 22.
    clock.ScheduleAt(100'000, [&] {
        WallTime now = clock.Now();
        now.hour -= 1;
        clock.SetWallClock(now);
    });
    clock.ScheduleAt(250'000, [&] {
        WallTime now = clock.Now();
        now.hour += 2;  // and forward again, past the hour it had lost
        clock.SetWallClock(now);
    });
    const int64_t start = clock.MonotonicMs();
    EXPECT_FALSE(Prompt());
    EXPECT_EQ(CountInSent("Keyboard timeout after 5.0"), 1u);
    const int64_t ended = clock.MonotonicMs() - start - WaitUnitsToMs(3);
    EXPECT_GE(ended, 301'000);
    EXPECT_LE(ended, 301'250);
}

TEST_F(SessionChecksTest, UnderTwoMinutesLeftTheNextPollEndsTheCallWithoutAPause) {
    struct Case {
        i16 minutes;
        bool goesOn;
    } cases[] = {{2, true}, {1, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        if (!port.IsOpen()) OpenLine();
        port.EnableCarrierEvent(true);
        line->ClearSent();
        // Both fields get the same number, so no remainder from the case before can decide this
        // one.
        door.session.account.minutesAtEntry = door.session.writeBack.minutesLeft = c.minutes;
        const int64_t start = clock.MonotonicMs();
        // The five-second limit lets the two-minute case return by timing out; the other cases
        // must end before any time has passed.
        EXPECT_EQ(Prompt(5), c.goesOn);
        EXPECT_EQ(CountInSent(kExpired), c.goesOn ? 0u : 1u);
        if (c.goesOn) continue;
        const size_t at = Sent().find(kExpired);
        EXPECT_NE(Sent().find('\a', at), std::string::npos) << "a bell";
        EXPECT_NE(Sent().find(kGoodbye, at), std::string::npos);
        EXPECT_EQ(clock.MonotonicMs(), start) << "at the first poll, no pause";
    }
}

TEST_F(SessionChecksTest, IdleRemotePortIsReopenedInItsWindowsAndTheCallGoesOn) {
    door.session.input.inactivityLimit = 300;
    EXPECT_TRUE(Prompt(130));
    // One opening comes from the set-up; the other four are two for each of the two windows that
    // 130 seconds cover.
    EXPECT_GE(line->Opens(), 1 + 4) << "at least two reopenings in each window";
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(port.CarrierEventEnabled());
    EXPECT_FALSE(door.session.port.localMode);
    EXPECT_EQ(promptEnd, InputEnd::kTimedOut) << "the prompt timed out as asked";

    // No reopening before the first window.
    const int opens = line->Opens();
    // 45 seconds stop short of the refresh that begins 50 seconds into the wait.
    EXPECT_TRUE(Prompt(45));
    EXPECT_EQ(line->Opens(), opens);
}

TEST_F(SessionChecksTest, ARemoteRateMakesTheSessionRemoteAgainAtTheRefresh) {
    door.session.port.localMode = true;  // a remote rate counts as a remote session all the same
    EXPECT_TRUE(Prompt(60));
    EXPECT_FALSE(door.session.port.localMode);
    EXPECT_GT(line->Opens(), 1);
}

TEST_F(SessionChecksTest, LocalSessionNeverReopensThePort) {
    door.session.port.localMode = true;
    // Clearing the rate is needed besides localMode: with a remote rate left in place, the refresh
    // would set localMode back to false and reopen the port.
    door.session.port.connectSpeed = "LOCAL";
    const int opens = line->Opens();
    EXPECT_TRUE(Prompt(130));
    EXPECT_EQ(line->Opens(), opens);
}

TEST_F(SessionChecksTest, IdlePortThatComesBackWithoutCarrierEndsAsCarrierLoss) {
    // The caller goes while the port is closed for its refresh (50 seconds in, 2 seconds).
    clock.ScheduleAt(50'500, [&] { line->SetCarrier(false); });
    // No time limit is given, so the prompt can end here only through a session check.
    EXPECT_FALSE(Prompt());
    // The offset counts from zero: 19 is screen column 20.
    EXPECT_EQ(ConsoleRow(10).substr(19, 16), "Carrier lost ...");
    EXPECT_EQ(Sent().find(kGoodbye), std::string::npos);
    // The loss is noticed when the port comes back at about 52 seconds, long before a keyboard
    // time-out could end the call.
    EXPECT_LT(clock.MonotonicMs(), 53'000);
}

TEST_F(SessionChecksTest, SerialPortThatDoesNotReopenIsNamedAndEndsAsCarrierLoss) {
    door.session.port.useFossil = false;
    // At 50.5 seconds the port is closed for its refresh, so the failure hits the reopening and
    // not the line that was open.
    clock.ScheduleAt(50'500, [&] { line->FailOpens("/dev/ttyS0: Device or resource busy"); });
    EXPECT_FALSE(Prompt());
    EXPECT_NE(SysopNotes().find("/dev/ttyS0: Device or resource busy"), std::string::npos)
        << SysopNotes();
    EXPECT_EQ(ConsoleRow(10).substr(19, 16), "Carrier lost ...");
    bool named = false;
    // The rows below the carrier message are searched one by one, so the reason may stand on any
    // of them, but its tail must fit on a single row.
    for (int row = 11; row <= 23; ++row) {
        named = named || ConsoleRow(row).find("Device or resource busy") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the reason stays on the SysOp's screen";
}

TEST_F(SessionChecksTest, StreamThatDoesNotReopenEndsWithTheFossilMessage) {
    clock.ScheduleAt(50'500, [&] { line->FailOpens("standard input: closed"); });
    // The captured error output is dropped: it keeps the test log quiet, and the check is on the
    // console.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Prompt());
    testing::internal::GetCapturedStderr();
    EXPECT_NE(ConsoleRow(10).find("Fossil driver not initialized!"), std::string::npos);
}

TEST_F(SessionChecksTest, CarrierLossShowsTheLoadingLineOnTheConsoleOnly) {
    console.Model().Write("the caller's last screen");
    line->SetCarrier(false);
    EXPECT_FALSE(Prompt());
    const ConsoleModel& model = console.Model();
    EXPECT_EQ(ConsoleRow(1).find("the caller's"), std::string::npos) << "cleared first";
    EXPECT_EQ(ConsoleRow(10).substr(19, 35), "Carrier lost ... Loading The Board ");
    // Columns 20 to 35 hold "Carrier lost ..." in bright red (0x0C); the loading text starts at
    // column 37 in bright cyan (0x0B).
    EXPECT_EQ(model.At(10, 20).attr, 0x0C);
    EXPECT_EQ(model.At(10, 35).attr, 0x0C);
    EXPECT_EQ(model.At(10, 37).attr, 0x0B);
    EXPECT_EQ(Sent().find("Carrier lost"), std::string::npos) << "the caller is gone";
    EXPECT_EQ(Sent().find(kGoodbye), std::string::npos);
}

TEST_F(SessionChecksTest, CarrierLossWithTheDisplayOffLeavesTheConsoleAlone) {
    // With the display off neither the clearing nor the message may touch the console, so the text
    // written before must survive.
    door.session.screen.displayOn = false;
    console.Model().Write("what the SysOp had");
    line->SetCarrier(false);
    EXPECT_FALSE(Prompt());
    EXPECT_EQ(ConsoleRow(1).substr(0, 18), "what the SysOp had");
    EXPECT_EQ(ConsoleRow(10).find("Carrier lost"), std::string::npos);
}

}  // namespace
}  // namespace zorvane
