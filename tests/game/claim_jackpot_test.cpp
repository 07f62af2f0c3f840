// A won jackpot: the record for the SysOp, the game closed, and the claim screen.
#include "game/claim_jackpot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "display/output_engine.h"
#include "game/drawing.h"
#include "game/game_fixture.h"
#include "game/winner_notice.h"
#include "platform/os/failure.h"

namespace zorvane {
namespace {

const std::string kRule79(79, '\xC4');

using ClaimJackpotTest = test::GameTest;

TEST_F(ClaimJackpotTest, WinnerBlockByteForByteAfterWhatTheFileHeld) {
    dir.Write("winners.txt", "an earlier block\r\n");
    dir.Write("BIG-4.DAT", "\"^Gold^ Trophy\"\r\n");   // the SysOp's file, in capitals
    door.session.account.userName = "Jane M\x94ller";  // CP437 o with diaeresis
    clock.SetWallClock(WallTime{2026, 3, 4, 5, 6, 7});
    random.Push(4711);
    line->Feed("\r");
    ClaimJackpot(door, 2);

    EXPECT_EQ(dir.Read("winners.txt"), "an earlier block\r\n" + kRule79 +
                                           "\r\n"
                                           "WINNER NOTIFICATION\r\n" +
                                           kRule79 +
                                           "\r\n"
                                           "User JANE M\x94LLER has won prize:^Gold^ Trophy\r\n"
                                           "Playing Big-4\r\n"
                                           "Date:03-04-2026    Time:05:06:07\r\n"
                                           "Prize Claim Code:4711\r\n");
    // The game is closed under the name the SysOp gave its file.
    EXPECT_EQ(dir.List(),
              (std::vector<std::string>{"BIG-4.DAT", "NoTime.Ans", "Notime.Asc", "gameplay.ans",
                                        "gameplay.asc", "winners.txt"}));
    EXPECT_EQ(dir.Read("BIG-4.DAT"), "Won by |Jane M\x94ller|\r\n");
}

TEST_F(ClaimJackpotTest, WinnerBlockDatesWithLeadingZerosAndFourDigitYears) {
    const std::string block =
        WinnerNoticeBlock("al", "A Mug", 3, WallTime{987, 12, 31, 23, 59, 9}, 0);
    EXPECT_NE(block.find("User AL has won prize:A Mug\r\nPlaying Big-3\r\n"), std::string::npos);
    EXPECT_NE(block.find("\r\nDate:12-31-0987    Time:23:59:09\r\nPrize Claim Code:0\r\n"),
              std::string::npos);
}

TEST_F(ClaimJackpotTest, ClaimScreenReadBackFromTheConsole) {
    door.PrizeText[0] = "Gold Trophy";
    random.Push(4711);
    line->Feed("\r");
    ClaimJackpot(door, 1);

    EXPECT_EQ(Chars(1, 28, 24), "Congratulations, Jane!!!");
    EXPECT_EQ(console.Model().At(1, 45).attr, 0x0D) << "the name in bright magenta";
    EXPECT_EQ(console.Model().At(1, 49).attr & 0x80, 0x80) << "the first ! blinks";
    EXPECT_EQ(Chars(3, 21, 38), "You have just won the following prize:");
    // The prize box: 11 characters between a blank and a side each way, 15 wide in all.
    EXPECT_EQ(Chars(5, 32, 15), "\xDA" + std::string(13, '\xC4') + "\xBF");
    EXPECT_EQ(Chars(6, 32, 15), "\xB3 Gold Trophy \xB3");
    EXPECT_EQ(Chars(7, 32, 15), "\xC0" + std::string(13, '\xC4') + "\xD9");
    EXPECT_EQ(console.Model().At(6, 34).attr, 0x1E) << "the prize in yellow on blue";
    EXPECT_EQ(console.Model().At(6, 32).attr, 0x10) << "black on blue";
    EXPECT_EQ(console.Model().At(6, 46).attr, 0x19) << "the right side in bright blue";
    EXPECT_EQ(Chars(9, 18, 43), "for matching all of the numbers for Big-3!!");
    EXPECT_EQ(Chars(11, 24, 31), "Here's how to claim your prize:");
    // The line across row 12: 79 single horizontals in bright cyan from column 1.
    for (int c = 1; c <= 79; ++c) {
        ASSERT_EQ(console.Model().At(12, c).ch, 0xC4) << c;
        ASSERT_EQ(console.Model().At(12, c).attr, 0x0B) << c;
    }
    EXPECT_EQ(console.Model().At(12, 80).ch, ' ');
    EXPECT_EQ(Chars(13, 13, 54), "Please leave a private message to your SysOp with this");
    EXPECT_EQ(Chars(14, 31, 17), "Prize Claim Code:");
    EXPECT_EQ(Chars(16, 38, 4), "4711");
    EXPECT_EQ(console.Model().At(16, 38).attr, 0x0E);
    EXPECT_EQ(Chars(18, 12, 56), "Once your SysOp has verified this code, you will receive");
    EXPECT_EQ(Chars(19, 34, 11), "your prize.");
    EXPECT_NE(Sent().find("Press ("), std::string::npos) << "then an ENTER pause";
}

TEST_F(ClaimJackpotTest, PrizeBoxRulesCountTheColourCodesOfThePrize) {
    struct Case {
        std::string prize;
        size_t rules;   // width of the top and bottom rows as shown
        size_t middle;  // width of the middle row as shown
    };
    const Case kCases[] = {
        {"Gold Trophy", 15, 15},    // 11 characters: one blank and one side each way
        {"^Gold^ Trophy", 17, 15},  // two code characters: the rules two wider
        {"A", 5, 5},                //
        {"{Big{ |Prize|", 17, 13},  // codes of the prize's own colour too
        {"100% ^Free^", 15, 13},    // a modifier character that opens nothing shows
    };
    for (const Case& c : kCases) {
        const PrizeBox box = PrizeBoxRows(c.prize);
        EXPECT_EQ(CodeText(door.session, box.top, 0, 1, 0, 1).visible.size(), c.rules) << c.prize;
        EXPECT_EQ(CodeText(door.session, box.bottom, 0, 1, 0, 1).visible.size(), c.rules)
            << c.prize;
        EXPECT_EQ(CodeText(door.session, box.middle, 0, 1, 0, 1).visible.size(), c.middle)
            << c.prize;
    }
    // On the console: rules of 15 between the corners, centred over the 15-wide middle row.
    door.PrizeText[2] = "^Gold^ Trophy";
    line->Feed("\r");
    ClaimJackpot(door, 3);
    EXPECT_EQ(Chars(5, 31, 17), "\xDA" + std::string(15, '\xC4') + "\xBF");
    EXPECT_EQ(Chars(6, 32, 15), "\xB3 Gold Trophy \xB3");
    EXPECT_EQ(console.Model().At(6, 34).attr, 0x1C) << "the prize's own colour code";
    EXPECT_EQ(Chars(7, 31, 17), "\xC0" + std::string(15, '\xC4') + "\xD9");
}

TEST_F(ClaimJackpotTest, HangingUpAtTheClaimPauseKeepsTheWin) {
    PushDigits("123");
    random.Push(31337);
    line->Feed("\r");  // the drawing's ENTER prompt; the claim's pause gets no answer
    bool noticeAtPrompt = false;
    bool statusAtPrompt = false;
    std::string codeShown;
    clock.ScheduleAt(30000, [&] {
        noticeAtPrompt = dir.Exists("winners.txt");
        statusAtPrompt = dir.Exists("big-3.dat");
        codeShown = Chars(16, 37, 5);
        line->HangUp();
    });
    EXPECT_EQ(RunToEnd([&] { DrawWinningNumbers(door, 3, "123", "1 2 3"); }), 0);
    EXPECT_TRUE(noticeAtPrompt);
    EXPECT_TRUE(statusAtPrompt);
    EXPECT_EQ(codeShown, "31337");
    EXPECT_NE(dir.Read("winners.txt").find("Prize Claim Code:31337\r\n"), std::string::npos);
    EXPECT_EQ(dir.Read("big-3.dat"), "Won by |Jane Doe|\r\n");
}

TEST_F(ClaimJackpotTest, RecordThatCannotBeWrittenRaisesTheFailureBeforeTheClaimScreen) {
    dir.Write("a-file", "x");
    struct Case {
        std::string winnerLog;
        int number;
    };
    line->Feed("\r");  // left unread: the claim never reaches its pause
    const Case kCases[] = {
        {"", 64},                                 // no file named
        {dir.PathOf("missing/winners.txt"), 76},  // a directory that is not there
        {dir.path(), 75},                         // a directory, not a file
        {dir.PathOf("a-file/winners.txt"), 76},   // a file where a directory should be
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE("winner file \"" + c.winnerLog + "\"");
        door.WinnerLogPath = c.winnerLog;
        console.Model().ClearWindow();
        line->ClearSent();
        int number = 0;
        int location = -1;
        // Should the claim ever wait at its pause, the caller hangs up instead of leaving the
        // test waiting for ever.
        clock.ScheduleAt(clock.MonotonicMs() + 600000, [&] { line->HangUp(); });
        try {
            RunToEnd([&] { ClaimJackpot(door, 1); });
        } catch (const RuntimeFailure& failure) {
            number = failure.number;
            location = failure.location;
        }
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(location, 0);
        EXPECT_FALSE(dir.Exists("big-3.dat")) << "the game stays open";
        EXPECT_EQ(Sent().find("Congratulations"), std::string::npos) << "no code without a record";
        EXPECT_EQ(line->Unread(), "\r");
    }
}

TEST_F(ClaimJackpotTest, JackpotAnotherNodeClaimedFirstIsNotRecordedAgain) {
    // The other node's claim landed while this caller's digits were drawn.
    const std::string otherWin = "Won by |Bob Smith|\r\n";
    dir.Write("big-3.dat", otherWin);
    dir.Write("winners.txt", "Bob's block\r\n");
    PushDigits("123");
    line->Feed("\r\r");  // the drawing's ENTER prompt, then the one after the line
    DrawWinningNumbers(door, 3, "123", "1 2 3");

    EXPECT_EQ(dir.Read("big-3.dat"), otherWin);
    EXPECT_EQ(dir.Read("winners.txt"), "Bob's block\r\n");
    EXPECT_EQ(door.PrizeText[0], "Won by |Bob Smith|") << "the selection screen shows it won";
    const std::string told(kWonByAnotherCaller);
    EXPECT_EQ(told, "Sorry, the jackpot was won by another caller moments ago.");
    EXPECT_EQ(SentCount(told), 1u);
    EXPECT_NE(ConsoleRow(18).find(told), std::string::npos) << ConsoleRow(18);
    EXPECT_EQ(Chars(15, 37, 6), " 1 2 3") << "the drawing stays on the screen";
    EXPECT_EQ(Sent().find("Congratulations"), std::string::npos);
    EXPECT_EQ(Sent().find("Prize Claim Code"), std::string::npos);
    EXPECT_GT(Sent().rfind("Press ("), Sent().find(told)) << "then the ENTER prompt";
    EXPECT_EQ(line->Unread(), "") << "the ENTER prompt took its key";
}

TEST_F(ClaimJackpotTest, BlankOrOpenPrizeStatusStillLetsTheClaimThrough) {
    struct Case {
        const char* status;  // nullptr: no file
        std::string prizeRecorded;
    };
    const Case kCases[] = {
        {nullptr, "A Mug"},
        {"\r\n  \r\n", "A Mug"},                   // blank lines hold no status
        {"\"A Silver Cup\"\r\n", "A Silver Cup"},  // the SysOp's prize as it stands now
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.status ? c.status : "no file");
        std::remove(dir.PathOf("big-3.dat").c_str());
        std::remove(dir.PathOf("winners.txt").c_str());
        if (c.status) dir.Write("big-3.dat", c.status);
        door.PrizeText[0] = "A Mug";
        line->Feed("\r");
        ClaimJackpot(door, 1);
        EXPECT_EQ(dir.Read("big-3.dat"), "Won by |Jane Doe|\r\n");
        EXPECT_NE(dir.Read("winners.txt").find("has won prize:" + c.prizeRecorded + "\r\n"),
                  std::string::npos);
        EXPECT_NE(ConsoleRow(6).find("\xB3 " + c.prizeRecorded + " \xB3"), std::string::npos)
            << "the claim screen shows the prize recorded";
    }
}

TEST_F(ClaimJackpotTest, PrizeStatusThatCannotBeLockedRaisesBeforeTheNotice) {
    ASSERT_EQ(mkdir(dir.PathOf("big-5.dat").c_str(), 0755), 0);
    line->Feed("\r");
    int number = 0;
    try {
        ClaimJackpot(door, 3);
    } catch (const RuntimeFailure& failure) {
        number = failure.number;
    }
    EXPECT_EQ(number, 75);
    EXPECT_FALSE(dir.Exists("winners.txt")) << "no notice for a game that cannot be closed";
}

}  // namespace
}  // namespace zorvane
