// One play: the entry test and the charge, the game screen, the picks and their confirmation.
#include "game/play_game.h"

#include <gtest/gtest.h>

#include <string>

#include "dropfiles/drop_file_formats.h"
#include "game/game_fixture.h"
#include "platform/console/keyboard.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "support/drop_file_samples.h"

namespace zorvane {
namespace {

using PlayGameTest = test::GameTest;

TEST_F(PlayGameTest, GameClosedByAnotherNodeSinceTheSelectionScreenIsNotPlayed) {
    // The selection screen showed "A Mug"; the other node's win came after it was drawn.
    for (const char* status : {"Won by |Bob Smith|\r\n", "^No Prize^\r\n"}) {
        SCOPED_TRACE(status);
        door.PrizeText[0] = "A Mug";
        dir.Write("BIG-3.DAT", status);
        line->ClearSent();
        EXPECT_EQ(RunToEnd([&] { PlayGame(door, 3); }), -1) << "back to the selection loop";
        EXPECT_EQ(door.session.writeBack.gameMinutes, 0) << "nothing charged";
        EXPECT_EQ(Sent(), "");
        EXPECT_EQ(door.PrizeText[0], std::string(TrimBlanks(SplitTextLines(status)[0])));
    }
}

TEST_F(PlayGameTest, EntryNeedsThreeMinutesAndMoreThanTheCharge) {
    struct Case {
        i16 minutesLeft;
        i16 charge;
        bool plays;
    };
    const Case kCases[] = {
        {3, 2, true},  {2, 0, false}, {2, 1, false}, {5, 5, false},
        {5, 6, false}, {3, 0, true},  {6, 5, true},  {0, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.minutesLeft) + " minutes left, charge " +
                     std::to_string(c.charge));
        // Each case a call of its own, just started with these minutes.
        door.startMs = clock.MonotonicMs();
        door.session.account.minutesAtEntry = c.minutesLeft;
        door.session.writeBack.gameMinutes = 0;
        door.ChargePerTry = c.charge;
        console.Model().ClearWindow();
        line->ClearSent();
        if (!port.IsOpen()) OpenLine();  // the last play ended the program and closed it
        if (c.plays) {
            // Nobody picks: the play ends the program once the first pick times out.
            EXPECT_EQ(RunToEnd([&] { PlayGame(door, 3); }), 0);
            EXPECT_EQ(door.session.writeBack.gameMinutes, c.charge);
            EXPECT_NE(Sent().find("Please enter Pick #1:"), std::string::npos);
        } else {
            line->Feed("\r");
            // Under two minutes the prompt after the refusal finds the caller's time over.
            const bool expires = c.minutesLeft < 2;
            EXPECT_EQ(RunToEnd([&] { PlayGame(door, 3); }), expires ? 0 : -1);
            EXPECT_EQ(Sent().find("Sorry, but your time has expired!") != std::string::npos,
                      expires);
            EXPECT_EQ(door.session.writeBack.gameMinutes, 0) << "nothing charged";
            if (!expires) {
                EXPECT_EQ(Chars(10, 1, 11), "NO TIME ANS");
            }
            EXPECT_NE(Sent().find("NO TIME ANS"), std::string::npos);
            EXPECT_EQ(Sent().find("Pick #"), std::string::npos);
        }
    }
}

TEST_F(PlayGameTest, EntryTestCountsTheLastPlaysCharge) {
    // 4 minutes at entry, 2 of them charged by a play just before; with the local display off
    // nothing has recomputed the minutes left since.
    door.session.screen.displayOn = 0;
    door.session.account.minutesAtEntry = door.session.writeBack.minutesLeft = 4;
    door.session.writeBack.gameMinutes = 2;
    line->Feed("\r");
    EXPECT_EQ(RunToEnd([&] { PlayGame(door, 3); }), -1) << "back to the caller";
    EXPECT_NE(Sent().find("NO TIME ANS"), std::string::npos);
    EXPECT_EQ(door.session.writeBack.gameMinutes, 2) << "not charged again";
    EXPECT_EQ(door.session.writeBack.minutesLeft, 2);
}

TEST_F(PlayGameTest, GameScreenOverTheScreenFile) {
    door.AsciiScreens = -1;
    line->Feed("x");  // a wrong key, then nobody answers: the play ends there
    EXPECT_EQ(RunToEnd([&] { PlayGame(door, 4); }), 0);
    EXPECT_EQ(Chars(20, 1, 12), "GAMEPLAY ASC");
    // The title box sits in the gap of the rule lines.
    EXPECT_EQ(Chars(1, 26, 27),
              "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
              "\xBF \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4");
    EXPECT_EQ(Chars(2, 35, 9), "\xB3 BIG-4 \xB3");
    EXPECT_EQ(console.Model().At(2, 38).attr, 0x5E) << "yellow on magenta";
    EXPECT_EQ(Chars(3, 35, 9), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
    EXPECT_EQ(Chars(4, 30, 19), "Prize - Gold Trophy") << "the Big-4 prize, centred";
    EXPECT_EQ(console.Model().At(4, 30).attr, 0x0F);
    EXPECT_EQ(Chars(10, 29, 21), "Please enter Pick #1:");
    EXPECT_EQ(console.Model().At(10, 29).attr, 0x0E);
}

TEST_F(PlayGameTest, WrongKeysAtAPickAskAgainAndTheAnswerNeedsYOrN) {
    door.ChargePerTry = 0;
    PushDigits("000");
    // Pick 1: a letter, then ENTER alone, then 7; picks 2 and 3 may repeat it. At the question
    // ENTER alone and "x" ask again, "y" confirms. Then the two ENTER pauses of the drawing.
    line->Feed("q\r77\r7\rxy\r\r");
    PlayGame(door, 3);
    EXPECT_EQ(SentCount("Please enter Pick #1:"), 3u);
    EXPECT_EQ(SentCount("Please enter Pick #2:"), 1u);
    EXPECT_EQ(SentCount("Please enter Pick #3:"), 2u);
    EXPECT_NE(Sent().find("\x1b[1;36;44m7 7 7"), std::string::npos) << "picks in the box";
    EXPECT_EQ(line->Unread(), "") << "every key was taken";
    EXPECT_EQ(door.session.writeBack.gameMinutes, 0);
}

TEST_F(PlayGameTest, SelectionsLineAndTheQuestion) {
    PushDigits("999");
    line->Feed("047y\r\r");
    PlayGame(door, 3);
    EXPECT_NE(Sent().find("Your Big-3 Selections:\x1b[0m\x1b[1;35;40m0 4 7"), std::string::npos);
    EXPECT_NE(Sent().find("\x1b[15;28f\x1b[1;36;40mAre these correct? (Y/n)"), std::string::npos);
    EXPECT_NE(Sent().find("\x1b[15;52f"), std::string::npos) << "the answer's place";
}

TEST_F(PlayGameTest, NoPicksAgainWithoutASecondCharge) {
    PushDigits("000");
    line->Feed("123n456Y\r\r");
    PlayGame(door, 3);
    EXPECT_EQ(door.session.writeBack.gameMinutes, 2) << "charged once";
    EXPECT_EQ(SentCount("Please enter Pick #1:"), 2u);
    EXPECT_NE(Sent().find("\x1b[9;38f\x1b[1;36;44m4 5 6"), std::string::npos)
        << "the second picks are drawn against";
    EXPECT_EQ(Sent().find("\x1b[1;36;44m1 2 3"), std::string::npos);
}

TEST_F(PlayGameTest, PickTimeOutEndsWithoutGoodbyeAndKeepsTheCharge) {
    line->Feed("5");
    const int code = RunToEnd([&] { PlayGame(door, 5); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(door.session.writeBack.gameMinutes, 2);
    EXPECT_GE(clock.MonotonicMs(), 120000);
    EXPECT_LT(clock.MonotonicMs(), 125000);
    EXPECT_NE(Sent().find("Please enter Pick #2:"), std::string::npos);
    EXPECT_EQ(Sent().find("Thank you for using"), std::string::npos) << "no goodbye texts";
}

TEST_F(PlayGameTest, RecallKeyAtAPickEndsTheCallWithTheChargeWrittenBack) {
    // A caller with 30 minutes from a DOOR.SYS; the SysOp presses F8 at the second pick.
    dir.Write("DOOR.SYS", test::WithLine(test::RemoteCallerDoorSys(), 19, "30"));
    door.session.bbs.dropFilePath = dir.PathOf("DOOR.SYS");
    ReadDoorSys(door);
    door.recallArmed = true;
    line->Feed("7");
    clock.ScheduleAt(5000, [&] { keyboard.TypeExtended(scan::F8); });
    EXPECT_EQ(RunToEnd([&] { PlayGame(door, 3); }), 0);
    EXPECT_EQ(TrimBlanks(ConsoleRow(1)), "The SysOp has requested that you return to the BBS.");
    EXPECT_NE(Sent().find("Thank you for using"), std::string::npos) << "with the goodbye texts";
    EXPECT_EQ(door.session.writeBack.gameMinutes, 2) << "the try stays charged";
    EXPECT_EQ(test::LineOf(dir.Read("DOOR.SYS"), 19), "28") << "30 less the charge";
}

TEST_F(PlayGameTest, ConfirmationTimeOutEndsWithoutGoodbyeAndKeepsTheCharge) {
    line->Feed("123");
    EXPECT_EQ(RunToEnd([&] { PlayGame(door, 3); }), 0);
    EXPECT_EQ(door.session.writeBack.gameMinutes, 2);
    EXPECT_GE(clock.MonotonicMs(), 120000);
    EXPECT_LT(clock.MonotonicMs(), 125000);
    EXPECT_NE(Sent().find("Are these correct?"), std::string::npos);
    EXPECT_EQ(Sent().find("Your Numbers"), std::string::npos) << "nothing drawn";
    EXPECT_EQ(Sent().find("Thank you for using"), std::string::npos) << "no goodbye texts";
}

TEST_F(PlayGameTest, EachPickIsEchoedBrightGreenAfterItsPrompt) {
    line->Feed("047");  // nobody answers the question: the screen stays as the picks left it
    EXPECT_EQ(RunToEnd([&] { PlayGame(door, 3); }), 0);
    // "Please enter Pick #i:" from column 29 on row 9 + i, the digit right after it.
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Chars(9 + i, 29, 22),
                  "Please enter Pick #" + std::to_string(i) + ":" + "047"[i - 1]);
        EXPECT_EQ(console.Model().At(9 + i, 50).attr, 0x0A) << "bright green on black";
    }
}

TEST_F(PlayGameTest, NoTimeScreenVariants) {
    door.AsciiScreens = -1;
    line->Feed("\r");
    ShowNoTime(door);
    EXPECT_EQ(Chars(10, 1, 11), "NO TIME ASC");
    door.AsciiScreens = 0;
    line->Feed("\r");
    ShowNoTime(door);
    EXPECT_EQ(Chars(10, 1, 11), "NO TIME ANS");
    EXPECT_EQ(SentCount("Press ("), 2u) << "each waits for ENTER";
}

}  // namespace
}  // namespace zorvane
