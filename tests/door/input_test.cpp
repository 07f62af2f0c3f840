// The input routine: what ends a call, what enters the text, editing and wrapping on both
// screens, the time-out, and that it sleeps while it waits.
#include "door/input.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/door_fixture.h"

namespace zorvane {
namespace {

class InputTest : public test::DoorTest {
  protected:
    void SetUp() override { UseRemoteAnsiCaller(); }
    /// A one-key menu answer: maxLength 1, returnAtMax 1, echo on.
    void MenuKey() {
        GetInput(door,
                 {.maxLength = 1, .echoFg = 15, .returnAtMax = true, .promptFg = 15, .echo = true});
    }
    /// An entry of up to `maxLength` characters (0: no limit) that waits for ENTER.
    void Entry(i16 maxLength) {
        GetInput(door, {.maxLength = maxLength, .echoFg = 15, .promptFg = 15, .echo = true});
    }
    size_t Bells() const { return std::count(Sent().begin(), Sent().end(), '\a'); }
};

TEST_F(InputTest, WhatEndsACallAndWhatIsEntered) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view caller;
        const char* local;
        bool oneKey;
        const char* answer;
    } cases[] = {
        {"y"sv, "", true, "y"},              // the first printable key ends a one-key answer
        {"\by"sv, "", true, "y"},            // backspace on an empty entry changes nothing
        {"\r"sv, "", true, ""},              // ENTER alone answers ""
        {"\x01\x1b\xffq"sv, "", true, "q"},  // control and high characters are not entered
        {""sv, "n", true, "n"},              // the SysOp may answer for the caller
        {"ab\bc\r"sv, "", false, "ac"},      // backspace takes the last character away
        {"hi\r\0"sv, "", false, "hi"},       // a terminal's CR NUL ends the entry at the CR
        {"\x7f\r"sv, "", false, "\x7f"},     // DEL from the caller is a printable 127
    };
    for (const Case& c : cases) {
        line->Feed(c.caller);
        keyboard.Type(c.local);
        if (c.oneKey) {
            MenuKey();
        } else {
            Entry(0);
        }
        EXPECT_EQ(door.session.input.lastKeys, c.answer)
            << testing::PrintToString(std::string(c.caller));
        port.PurgeInput();
    }
}

TEST_F(InputTest, FullFieldRefusesWithABellAndEnterStillReturns) {
    line->Feed("abcd\r");
    Entry(3);
    EXPECT_EQ(door.session.input.lastKeys, "abc");
    EXPECT_EQ(Bells(), 1u);
    EXPECT_EQ(Sent().substr(Sent().size() - 2), "\r\n") << "a normal end sends a line end";
}

TEST_F(InputTest, KeysFromBothSidesAtOnceAreAllTaken) {
    struct Case {
        const char* caller;
        const char* sysop;
        const char* answer;
    } cases[] = {
        {"\xe9\r", "a", "a"},    // the caller's high character is not entered, the SysOp's key is
        {"x\r", "y", "yx"},      // the SysOp's key first, then the caller's
        {"ab\r", "cd", "cadb"},  // taking turns
        {"\r", "h", "h"},        // a caller's ENTER does not swallow the SysOp's key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        line->Feed(c.caller);
        keyboard.Type(c.sysop);
        Entry(0);
        EXPECT_EQ(door.session.input.lastKeys, c.answer);
    }
}

TEST_F(InputTest, BackspaceOnBothScreens) {
    line->Feed("ab");
    clock.ScheduleAt(500, [&] { line->Feed("\b"); });
    clock.ScheduleAt(1000, [&] { line->Feed("\r"); });
    door.session.screen.cursorRow = 5;
    door.session.screen.cursorColumn = 10;
    Entry(0);
    EXPECT_EQ(door.session.input.lastKeys, "a");
    EXPECT_NE(Sent().find("b\x1b[0m\b \b"), std::string::npos) << "the caller is sent BS blank BS";
    EXPECT_EQ(ConsoleRow(5).substr(9, 2), "a ");
}

TEST_F(InputTest, TrackedCursorFollowsABackspaceWhileTheSysopDisplayIsOff) {
    door.session.screen.displayOn = 0;
    line->Feed("ab\bc\r");
    door.session.screen.cursorRow = 3;
    door.session.screen.cursorColumn = 1;
    Entry(0);
    EXPECT_EQ(door.session.input.lastKeys, "ac");
    EXPECT_NE(Sent().find("\x1b[3;2f"), std::string::npos) << "c is echoed where b stood";
    EXPECT_EQ(Sent().find("\x1b[3;3f"), std::string::npos);
}

TEST_F(InputTest, FossilCallerCannotTypeAStarButTheSysopCan) {
    door.session.port.useFossil = 1;
    line->Feed("a*b");
    keyboard.Type("");
    clock.ScheduleAt(500, [&] { keyboard.Type("*\r"); });
    Entry(0);
    EXPECT_EQ(door.session.input.lastKeys, "ab*");
}

TEST_F(InputTest, TimeOutAnswersMinusOneWithoutALineEnd) {
    GetInput(door, {.maxLength = 1,
                    .timeoutSeconds = 120,
                    .echoFg = 15,
                    .returnAtMax = true,
                    .promptFg = 15,
                    .echo = true});
    EXPECT_EQ(door.session.input.lastKeys, "-1");
    EXPECT_GE(clock.MonotonicMs(), 121000);
    EXPECT_LT(clock.MonotonicMs(), 122000);
    EXPECT_EQ(clock.SleptMs(), clock.MonotonicMs()) << "the wait slept in the OS all along";
    EXPECT_EQ(Sent().find("\r\n"), std::string::npos);
}

TEST_F(InputTest, TimeOutIsMeasuredOnTheClockThatNeverJumps) {
    clock.ScheduleAt(5000, [&] { clock.SetWallClock({2026, 12, 22, 11, 0, 5}); });
    GetInput(door, {.maxLength = 1,
                    .timeoutSeconds = 10,
                    .echoFg = 15,
                    .returnAtMax = true,
                    .promptFg = 15,
                    .echo = true});
    EXPECT_EQ(door.session.input.lastKeys, "-1");
    EXPECT_LT(clock.MonotonicMs(), 12000) << "the clock set back an hour did not stretch it";
}

TEST_F(InputTest, NoNewLineAfterInputIsConsumedOnce) {
    door.session.input.noNewLineAfterInput = 1;
    line->Feed("\r");
    Entry(0);
    EXPECT_EQ(Sent().find("\r\n"), std::string::npos);
    EXPECT_EQ(door.session.input.noNewLineAfterInput, 0);
    line->Feed("\r");
    Entry(0);
    EXPECT_EQ(Sent().substr(Sent().size() - 2), "\r\n");
}

TEST_F(InputTest, PromptIsShownWithItsColourCodes) {
    line->Feed("\r");
    GetInput(door, {.maxLength = 1,
                    .echoFg = 15,
                    .returnAtMax = true,
                    .prompt = "Pick ^1^",
                    .promptFg = 11,
                    .row = 4,
                    .col = 2,
                    .echo = true});
    EXPECT_EQ(ConsoleRow(4).substr(0, 8), " Pick 1 ");
    EXPECT_NE(Sent().find("\x1b[4;2f"), std::string::npos);
    EXPECT_EQ(Sent().find("^"), std::string::npos);
}

TEST_F(InputTest, EchoOffShowsNothingAndLocalKeysStillCountAsActivity) {
    keyboard.Type("p");
    clock.ScheduleAt(2000, [&] { keyboard.Type("w"); });
    clock.ScheduleAt(3000, [&] { line->Feed("\r"); });
    GetInput(door, {.echoFg = 15, .promptFg = 15});
    EXPECT_EQ(door.session.input.lastKeys, "pw");
    EXPECT_EQ(Sent().find('p'), std::string::npos);
    EXPECT_EQ(Sent().find('w'), std::string::npos);
    EXPECT_EQ(door.lastKeyMs, 2000) << "the SysOp's w was the last keystroke; ENTER is not one";
}

TEST_F(InputTest, LongLineWrapsItsLastWordToTheNextLine) {
    door.session.screen.cursorRow = 10;
    door.session.screen.cursorColumn = 1;
    const std::string head = std::string(70, 'x') + " ";
    line->Feed(head + "helloworld\r");
    Entry(0);
    EXPECT_EQ(door.session.input.lastKeys, head + "helloworld");
    EXPECT_EQ(ConsoleRow(10), head + std::string(9, ' '));
    EXPECT_EQ(ConsoleRow(11).substr(0, 11), "helloworld ");
}

TEST_F(InputTest, BackspaceThroughAWrapReturnsToTheEndOfThePreviousLine) {
    door.session.screen.cursorRow = 10;
    door.session.screen.cursorColumn = 1;
    const std::string head = std::string(70, 'x') + " ";
    line->Feed(head + "helloworld" + std::string(10, '\b') + "!\r");
    Entry(0);
    EXPECT_EQ(door.session.input.lastKeys, head + "!");
    EXPECT_EQ(ConsoleRow(10), head + "!" + std::string(8, ' '));
    EXPECT_EQ(ConsoleRow(11).substr(0, 10), std::string(10, ' '));
}

TEST_F(InputTest, ChatEscapeFromTheKeyboardEndsTheCallAtOnce) {
    door.session.screen.chatActive = 1;
    line->Feed("half");
    clock.ScheduleAt(500, [&] { keyboard.Type("\x1b"); });
    Entry(0);
    EXPECT_EQ(door.session.input.lastKeys, "\x1b");
    EXPECT_EQ(Sent().find("\r\n"), std::string::npos) << "no line end after ESC";
}

TEST_F(InputTest, CarrierLossWhileWaitingEndsTheSession) {
    port.EnableCarrierEvent(true);
    clock.ScheduleAt(3000, [&] { line->SetCarrier(false); });
    EXPECT_EQ(RunToEnd([&] { Entry(0); }), 0);
    EXPECT_LT(clock.MonotonicMs(), 3500);
    EXPECT_FALSE(port.IsOpen());
}

TEST(KeyCodeOfTest, PlainAndExtendedKeys) {
    EXPECT_EQ(KeyCodeOf(""), 0);
    EXPECT_EQ(KeyCodeOf("\x1b"), 27);
    EXPECT_EQ(KeyCodeOf(std::string("\0\x48", 2)), 0x4800);
    EXPECT_EQ(KeyCodeOf(std::string("\0\x44", 2)), 0x4400);
    EXPECT_EQ(KeyCodeOf("\xff"), 255);
}

TEST_F(InputTest, HangUpNoticedWhileEchoingEndsTheCallWithoutAnotherSleep) {
    port.EnableCarrierEvent(true);
    clock.ScheduleAt(1000, [&] {
        line->StallAfter(0);  // the caller is gone: the echo of their last key fails
        line->Feed("a");
    });
    EXPECT_EQ(RunToEnd([&] { Entry(0); }), 0);
    EXPECT_EQ(clock.MonotonicMs(), 1000);
}

// A call left idle for ten minutes wakes only when a check is due: on each 30-second beat of
// the status line (every new minute is one) and, in a remote session, for the port refresh
// windows. The call's own time-out of 600 seconds ends it at 601.
struct IdleCase {
    const char* name;
    bool remote;
    int64_t wakeUps;
    int reopenings;
};

const IdleCase kIdleCases[] = {
    // 20 beats (at 30 to 600 seconds) and the time-out.
    {"local", false, 20 + 1, 0},
    // Besides: the start of each window (50 and 110 seconds idle), and in each window four
    // refreshes back to back (checked at idle 50, 51, 53 and 55); each closes the port for a
    // 2-second pause that asks the line put aside every quarter second, 8 waits.
    {"remote", true, 20 + 1 + 2 * (1 + 4 * 8), 2 * 4},
};

class IdleInputTest : public test::DoorTest, public testing::WithParamInterface<IdleCase> {};

TEST_P(IdleInputTest, WakesOnlyForTheBeatsAndTheRefreshWindows) {
    const IdleCase& c = GetParam();
    UseRemoteAnsiCaller();
    door.session.input.inactivityLimit = 900;  // so the keyboard time-out does not end the session
    if (c.remote) {
        door.session.port.useFossil = 1;
        door.session.port.comPort = 1;
        door.session.port.connectSpeed = "38400";
        port.EnableCarrierEvent(true);
    } else {
        door.session.port.localMode = 1;
        door.session.port.connectSpeed = "LOCAL";
    }
    const int opens = line->Opens();
    GetInput(door, {.maxLength = 1,
                    .timeoutSeconds = 600,
                    .echoFg = 15,
                    .returnAtMax = true,
                    .promptFg = 15,
                    .echo = true});
    EXPECT_EQ(door.session.input.lastKeys, "-1");
    EXPECT_EQ(clock.MonotonicMs(), 601'000);
    EXPECT_EQ(clock.Waits(), c.wakeUps);
    EXPECT_EQ(line->Opens() - opens, c.reopenings);
    EXPECT_EQ(door.session.time.minutesInDoor, 10) << "the beat at 12:10:00 accounted the minutes";
    EXPECT_EQ(ConsoleRow(25).substr(74, 5), "12:10") << "and showed the minute";
}

INSTANTIATE_TEST_SUITE_P(Input, IdleInputTest, testing::ValuesIn(kIdleCases),
                         [](const testing::TestParamInfo<IdleCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zorvane
