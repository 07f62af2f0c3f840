// The SysOp's chat: what the caller sees, the interrupted answer kept, the minutes given back.
#include "door/chat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "display/output_engine.h"
#include "door/continue_prompts.h"
#include "door/input.h"
#include "platform/console/keyboard.h"
#include "session/status_line.h"
#include "session/time_accounting.h"
#include "support/caller_screen.h"
#include "support/door_fixture.h"
#include "support/terminal_keys.h"

namespace zorvane {
namespace {

using test::CallerScreen;
using test::DoorRows;
using test::kEsc;

// Runs the chat on a simulated clock. A test schedules the keys of the caller and the SysOp ahead
// of time, then makes one blocking call, and the scheduled steps fire while that call waits for
// input. Some of those steps also take snapshots, because the chat's screens are gone by the time
// the call returns. What the caller sees is rebuilt from the bytes sent, so it can be compared
// with the screen before the chat and with the SysOp's own console. The other tests follow the
// minutes: those given back, those charged, and those that count towards a prompt's time-out.
class ChatTest : public test::DoorTest {
  protected:
    void SetUp() override { UseRemoteAnsiCaller(); }
    // Replays the bytes sent up to this moment, so a call inside a scheduled step gives the
    // caller's screen as it stood at that step.
    ConsoleModel Caller() const { return CallerScreen(Sent()); }
    /// An answer of up to 10 digits at row 8, as the game prompts ask.
    void AskForAnswer() {
        GetInput(door, {.maxLength = 10,
                        .echoFg = 14,
                        .prompt = "Your pick? ",
                        .promptFg = 11,
                        .row = 8,
                        .col = 1,
                        .echo = true});
    }
};

TEST_F(ChatTest, ChatInterruptsAnAnswerAndGivesTheScreenAndTheEntryBack) {
    // The two texts bring a coloured background and blinking letters to the screen that the chat
    // has to restore, not just plain text.
    ShowText(door, "Pick three digits", {.fg = 14, .bg = 1, .row = 5, .col = 10});
    ShowText(door, "NEW", {.fg = 12, .blink = true, .row = 6, .col = 10});
    line->Feed("12");  // the caller is half-way through the answer

    ConsoleModel before, inChat, atPrompt, after;
    // Both flags start with the opposite of the value expected later, so a scheduled step that did
    // not run fails the test instead of passing unnoticed.
    bool activeInChat = false, activeAtPrompt = true;
    // The sequence is F10 at 1 s, a line from the caller at 2 s, one from the SysOp at 3 s, ESC at
    // 4 s, the caller's ENTER at 5 s and the rest of the answer at 6 s. The snapshots land in
    // locals captured by reference, which outlive RunToEnd.
    clock.ScheduleAt(1000, [&] {
        before = Caller();
        keyboard.TypeExtended(scan::F10);
    });
    clock.ScheduleAt(2000, [&] { line->Feed("hello\r"); });
    clock.ScheduleAt(3000, [&] { keyboard.Type("hi there\r"); });
    clock.ScheduleAt(4000, [&] {
        // The snapshot comes before ESC is typed, while both chat lines are still on the screen.
        inChat = Caller();
        activeInChat = door.session.screen.chatActive;
        keyboard.Type(kEsc);
    });
    clock.ScheduleAt(5000, [&] {
        atPrompt = Caller();
        activeAtPrompt = door.session.screen.chatActive;
        line->Feed("\r");
    });
    clock.ScheduleAt(6000, [&] {
        // Taken before "34" is fed; once those digits were echoed, the screen could no longer
        // equal the one from before the chat.
        after = Caller();
        line->Feed("34\r");
    });
    // -1 reports that the call returned by itself. A program end inside it would give the exit
    // code instead, as the 0 after a lost carrier does further down.
    EXPECT_EQ(RunToEnd([&] { AskForAnswer(); }), -1);

    EXPECT_EQ(inChat.RowText(1).substr(0, 26), "Sysop CHAT active at 12:00");
    EXPECT_EQ(inChat.RowText(3).substr(0, 6), "hello ");
    EXPECT_EQ(inChat.RowText(4).substr(0, 9), "hi there ");
    EXPECT_EQ(inChat.At(3, 1).attr, 0x0A) << "the caller's line in bright green";
    EXPECT_EQ(inChat.At(4, 1).attr, 0x0A) << "the SysOp's line in bright green";
    EXPECT_TRUE(activeInChat);

    EXPECT_EQ(atPrompt.RowText(7).substr(0, 25), "Sysop CHAT ended at 12:00");
    EXPECT_NE(atPrompt.RowText(23).find("Press (ENTER) to Continue"), std::string::npos);
    EXPECT_FALSE(activeAtPrompt) << "the chat is over before the caller's ENTER";

    EXPECT_EQ(DoorRows(after), DoorRows(before));
    EXPECT_EQ(after.CursorRow(), before.CursorRow());
    EXPECT_EQ(after.CursorColumn(), before.CursorColumn());
    // The prompt takes 11 columns and the two digits 2 more, so the cursor waits in column 14.
    EXPECT_EQ(before.CursorColumn(), 14) << "after \"Your pick? 12\"";

    EXPECT_EQ(door.session.input.lastKeys, "1234") << "both halves of the answer";
    EXPECT_TRUE(door.session.screen.displayOn);
}

TEST_F(ChatTest, MinutesInChatAreGivenBack) {
    struct Case {
        WallTime start;
        int chatSeconds;
        std::optional<WallTime> setAfterAMinute;  // the wall clock corrected meanwhile
        i16 givenBack;
        const char* endedAt;
    } cases[] = {
        {{2026, 12, 22, 12, 0, 0}, 420, std::nullopt, 7, "12:07"},
        {{2026, 12, 22, 23, 58, 0}, 300, std::nullopt, 5, "00:03"},  // across midnight
        // 12:00:40 to 12:07:10 passes seven minute boundaries.
        {{2026, 12, 22, 12, 0, 40}, 390, std::nullopt, 7, "12:07"},
        {{2026, 12, 22, 12, 0, 40}, 379, std::nullopt, 6, "12:06"},
        // Set back an hour a minute into the chat: the chat still lasted seven minutes.
        {{2026, 12, 22, 12, 0, 0}, 420, WallTime{2026, 12, 22, 11, 1, 0}, 7, "11:07"},
    };
    // Far more than the longest chat here, so the caller's time cannot run out and end a case
    // early.
    door.session.account.minutesAtEntry = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endedAt);
        // One door serves all five cases, so the adjustment starts from 0 again; otherwise the
        // minutes of earlier cases would be added to this one.
        door.session.writeBack.sysopTimeAdjust = 0;
        clock.SetWallClock(c.start);
        const int64_t t0 = clock.MonotonicMs();
        // The door has just started: its minutes count from this wall-clock second.
        door.startMs = t0;
        // Minutes step at wall-clock boundaries, so the door needs to know how far into a minute
        // it started. From second 40, a chat of 390 s reaches 430 s and passes seven boundaries;
        // one of 379 s reaches 419 s and passes six.
        door.startMsIntoMinute = c.start.second * 1000 + c.start.millisecond;
        // Remembered because "12:07" is the end time of more than one case. Searching from here
        // keeps an earlier header from satisfying the check.
        const size_t sentBefore = Sent().size();
        // The caller types now and then, so the chat is not taken for an idle line.
        for (int s = 30; s < c.chatSeconds; s += 30) {
            clock.ScheduleAt(t0 + s * 1000, [&] { line->Feed("a"); });
        }
        if (c.setAfterAMinute) {
            // In the last case the clock reads 12:01 at this point and is put to 11:01. Six
            // minutes later the header shows 11:07, while the minutes given back still come to
            // seven.
            clock.ScheduleAt(t0 + 60000, [&] { clock.SetWallClock(*c.setAfterAMinute); });
        }
        clock.ScheduleAt(t0 + c.chatSeconds * 1000, [&] { keyboard.Type(kEsc); });
        // This ENTER answers the continue prompt that closes the chat. Half a second keeps the 379
        // s case short of its seventh boundary: 40 + 379.5 is 419.5 s, and the boundary is at 420.
        clock.ScheduleAt(t0 + c.chatSeconds * 1000 + 500, [&] { line->Feed("\r"); });
        EXPECT_EQ(RunToEnd([&] { RunChat(door); }), -1);

        // Minutes given back are stored as a negative adjustment, so seven minutes appear as -7.
        EXPECT_EQ(door.session.writeBack.sysopTimeAdjust, -c.givenBack);
        // Brings minutesInDoor and minutesLeft up to date before they are compared. With seven
        // minutes in the door and seven given back, the sum is 600 - 7 + 7 = 600.
        AccountTime(door);
        EXPECT_EQ(
            door.session.writeBack.minutesLeft,
            door.session.account.minutesAtEntry - door.session.time.minutesInDoor + c.givenBack)
            << "the caller has the chat's minutes more than without chat";
        EXPECT_NE(Sent().find(std::string("Sysop CHAT ended at ") + c.endedAt, sentBefore),
                  std::string::npos);
    }
}

TEST_F(ChatTest, F10DuringChatDoesNothing) {
    bool active = false;
    clock.ScheduleAt(1000, [&] { keyboard.TypeExtended(scan::F10); });
    // Sampled a second after F10 and before ESC, so it shows that the key did not close the chat
    // that was already running.
    clock.ScheduleAt(2000, [&] {
        active = door.session.screen.chatActive;
        keyboard.Type(kEsc);
    });
    clock.ScheduleAt(3000, [&] { line->Feed("\r"); });
    // Stands for an answer already entered. The chat takes its own input in between and has to put
    // this value back.
    door.session.input.lastKeys = "5";
    EXPECT_EQ(RunToEnd([&] { RunChat(door); }), -1) << "one ESC and one ENTER end the chat";
    EXPECT_TRUE(active);
    EXPECT_FALSE(door.session.screen.chatActive);
    // A nested second chat would send its header again, so one of each shows that F10 opened
    // nothing.
    EXPECT_EQ(CountInSent("Sysop CHAT active at"), 1u);
    EXPECT_EQ(CountInSent("Sysop CHAT ended at"), 1u);
    EXPECT_EQ(door.session.input.lastKeys, "5");
}

TEST_F(ChatTest, ChatShowsLocallyWithTheDisplayOffAndLeavesItOff) {
    door.session.screen.displayOn = false;
    // Called after the flag is changed, so that the console follows the new value and the chat
    // really starts with the display hidden.
    FollowDisplaySwitch(door);
    // The game screen went out while the SysOp's display was off.
    ShowText(door, "Pick three digits", {.fg = 14, .bg = 1, .row = 5, .col = 10});
    // Taken from the bytes sent and not from the SysOp's console, so it can serve as the measure
    // for both screens at the end.
    const ConsoleModel before = Caller();
    std::string localHeader;
    bool shownInChat = false;
    clock.ScheduleAt(1000, [&] {
        // Read during the chat, since the header has been replaced by the game screen once RunChat
        // returns.
        localHeader = ConsoleRow(1);
        shownInChat = console.Shown();
        keyboard.Type(kEsc);
    });
    clock.ScheduleAt(2000, [&] { line->Feed("\r"); });
    EXPECT_EQ(RunToEnd([&] { RunChat(door); }), -1);
    EXPECT_EQ(localHeader.substr(0, 20), "Sysop CHAT active at");
    EXPECT_TRUE(shownInChat) << "the chat is always on the SysOp's screen";
    EXPECT_FALSE(door.session.screen.displayOn);
    EXPECT_FALSE(console.Shown()) << "and the display is off again after it";
    EXPECT_EQ(DoorRows(Caller()), DoorRows(before)) << "the caller's screen is replayed whole";
    EXPECT_EQ(DoorRows(console.Model()), DoorRows(before)) << "and mirrored";
}

TEST_F(ChatTest, MinutesInChatDoNotCountAgainstTheInterruptedPromptsTimeOut) {
    // A game prompt gives up after 120 seconds; the SysOp chats for five minutes 10 seconds in.
    clock.ScheduleAt(10'000, [&] { keyboard.TypeExtended(scan::F10); });
    clock.ScheduleAt(200'000, [&] { line->Feed("still here\r"); });
    clock.ScheduleAt(300'000, [&] { keyboard.Type(kEsc); });
    clock.ScheduleAt(311'000, [&] { line->Feed("\r"); });
    clock.ScheduleAt(400'000, [&] { line->Feed("7\r"); });  // 90 s after the chat
    EXPECT_EQ(RunToEnd([&] {
                  GetInput(door, {.maxLength = 10,
                                  .timeoutSeconds = 120,
                                  .echoFg = 14,
                                  .promptFg = 11,
                                  .row = 8,
                                  .col = 1,
                                  .echo = true});
              }),
              -1);
    EXPECT_EQ(door.session.input.lastKeys, "7");
}

TEST_F(ChatTest, CallEndingInsideTheChatIsNotChargedForIt) {
    // The caller has four minutes and chats for ten, typing now and then; then the line drops.
    door.session.account.minutesAtEntry = door.session.writeBack.minutesLeft = 4;
    for (int s = 30; s < 600; s += 30) clock.ScheduleAt(s * 1000, [&] { line->Feed("a"); });
    clock.ScheduleAt(600'000, [&] { line->SetCarrier(false); });
    // The lost carrier ends the program from inside the chat, so the result is exit code 0 and not
    // the -1 of a normal return.
    EXPECT_EQ(RunToEnd([&] { RunChat(door); }), 0);
    // If the chat were charged, four minutes would be used up at 240 s and this message would go
    // out.
    EXPECT_EQ(CountInSent("Sorry, but your time has expired!"), 0u)
        << "the chat's minutes are the caller's";
    // Shows that the call lasted until the carrier dropped at 600 s and was not cut short before.
    EXPECT_GE(clock.MonotonicMs(), 600'000);
    EXPECT_EQ(door.session.writeBack.minutesLeft, 4)
        << "written back with every chat minute given back";
}

TEST_F(ChatTest, ContinuePromptInterruptedByChatStillEndsWithoutALineEnd) {
    clock.ScheduleAt(1000, [&] { keyboard.TypeExtended(scan::F10); });
    clock.ScheduleAt(2000, [&] { line->Feed("hello\r"); });
    clock.ScheduleAt(3000, [&] { line->Feed("second\r"); });
    clock.ScheduleAt(4000, [&] { keyboard.Type(kEsc); });
    clock.ScheduleAt(5000, [&] { line->Feed("\r"); });  // the chat's own continue prompt
    ConsoleModel chat;
    size_t sentBeforeEnter = 0;
    // Falls between the caller's second line at 3 s and ESC at 4 s, when both lines are on the
    // screen.
    clock.ScheduleAt(3500, [&] { chat = Caller(); });
    clock.ScheduleAt(6000, [&] {
        // Measured before the ENTER is fed, so the search below covers just what that key causes.
        // The chat itself sends line ends, which must not be mistaken for one from the prompt.
        sentBeforeEnter = Sent().size();
        line->Feed("\r");  // the interrupted prompt's
    });
    EXPECT_EQ(RunToEnd([&] { PressEnter(door); }), -1);
    EXPECT_EQ(chat.RowText(3).substr(0, 6), "hello ") << "each chat line ends its line";
    EXPECT_EQ(chat.RowText(4).substr(0, 7), "second ");
    // The chat ends its lines on ENTER and the interrupted prompt does not, so the chat's way of
    // handling ENTER must not remain in force when the prompt resumes.
    EXPECT_EQ(Sent().find("\r\n", sentBeforeEnter), std::string::npos)
        << "the continue prompt's ENTER sends no line end";
}

TEST_F(ChatTest, ChatMinutesAndDoorMinutesStepTogether) {
    // The door started a tenth of a second past the minute, the chat nearly a second past the
    // half minute: at no moment of the chat do the caller's two minutes look like one.
    door.session.account.minutesAtEntry = door.session.writeBack.minutesLeft = 2;
    // The start is set to 100 ms and the clock is then moved to the same point, so no time has
    // passed in the door yet.
    door.startMs = 100;
    clock.Advance(100);
    // Were the chat's minutes counted from its own start, the first would come back at 90.9 s,
    // while the door charges one at about 60 s. For half a minute the caller would seem to have
    // one minute left.
    clock.ScheduleAt(30'900, [&] { keyboard.TypeExtended(scan::F10); });
    for (int s = 45; s < 200; s += 30) clock.ScheduleAt(s * 1000, [&] { line->Feed("a"); });
    clock.ScheduleAt(200'000, [&] { keyboard.Type(kEsc); });
    // Two ENTERs are needed: this one closes the chat's continue prompt, the next one the
    // PressEnter that F10 interrupted.
    clock.ScheduleAt(201'000, [&] { line->Feed("\r"); });
    clock.ScheduleAt(202'000, [&] { line->Feed("\r"); });
    // The caller's minutes read every twentieth of a second around each minute boundary.
    i16 fewest = 2;
    // Around the boundary at 60 s this samples from 59,000 to 61,950 ms, 60 readings in steps of
    // 50 ms, and likewise at 120 and 180 s.
    for (int minute = 1; minute <= 3; ++minute) {
        for (int64_t at = minute * 60'000 - 1000; at < minute * 60'000 + 2000; at += 50) {
            clock.ScheduleAt(at, [&] {
                // minutesLeft is a stored figure, so it is recalculated at the sampled moment
                // before it is read.
                AccountTime(door);
                fewest = std::min(fewest, door.session.writeBack.minutesLeft);
            });
        }
    }
    EXPECT_EQ(RunToEnd([&] { PressEnter(door); }), -1);
    // The value starts at 2 and std::min can only lower it, so a single reading of 1 would still
    // show here.
    EXPECT_EQ(fewest, 2);
    EXPECT_EQ(CountInSent("Sorry, but your time has expired!"), 0u);
    EXPECT_EQ(door.session.writeBack.sysopTimeAdjust, -3)
        << "the chat's minute boundaries at 1, 2 and 3";
}

}  // namespace
}  // namespace zorvane
