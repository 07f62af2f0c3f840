// The minutes the games take and give: charges, NearMatch awards and the bounds of the balance.
#include "game/near_match.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "game/play_game.h"

namespace zorvane {
namespace {

using NearMatchTest = test::GameTest;

TEST_F(NearMatchTest, AwardScreenAndTheMinutesGiven) {
    door.session.writeBack.gameMinutes = 2;
    AwardNearMatch(door, 4);
    EXPECT_EQ(Chars(1, 16, 48), "Jane, you have just won 5 minutes of online time");
    EXPECT_EQ(console.Model().At(1, 16).attr, 0x0A) << "the name in bright green";
    EXPECT_EQ(console.Model().At(1, 22).attr, 0x0E) << "the rest in yellow";
    EXPECT_EQ(console.Model().At(1, 40).attr, 0x0A) << "the number in bright green";
    EXPECT_EQ(Chars(2, 17, 46), "for correctly guessing 3 of the Big-4 numbers!");
    EXPECT_EQ(door.session.writeBack.gameMinutes, -3);
}

TEST_F(NearMatchTest, AwardOfNoMinutesIsShownToo) {
    door.NearMatchPrize = 0;
    AwardNearMatch(door, 3);
    EXPECT_NE(ConsoleRow(1).find("Jane, you have just won 0 minutes of online time"),
              std::string::npos);
    EXPECT_NE(ConsoleRow(2).find("for correctly guessing 2 of the Big-3 numbers!"),
              std::string::npos);
    EXPECT_EQ(door.session.writeBack.gameMinutes, 0);
}

TEST_F(NearMatchTest, GameMinutesOverRunsOfPlays) {
    struct Run {
        i16 charge;
        i16 prize;
        std::vector<std::string> draws;  // against the picks 1 2 3
        std::vector<i16> minutesAfter;   // gameMinutes after each play
    };
    const Run kRuns[] = {
        // Two losses, then a NearMatch: 2, 4, and 6 while the third is played, then 1.
        {2, 5, {"999", "999", "124"}, {2, 4, 1}},
        {0, 3, {"023", "129"}, {-3, -6}},  // free plays, each NearMatch pays 3
        {2, 5, {"123"}, {2}},              // a jackpot costs only its try
    };
    for (const Run& run : kRuns) {
        door.ChargePerTry = run.charge;
        door.NearMatchPrize = run.prize;
        door.session.writeBack.gameMinutes = 0;
        std::remove(dir.PathOf("big-3.dat").c_str());
        for (size_t play = 0; play < run.draws.size(); ++play) {
            SCOPED_TRACE("charge " + std::to_string(run.charge) + ", play " +
                         std::to_string(play + 1));
            PushDigits(run.draws[play]);
            line->Feed("123y\r\r");
            PlayGame(door, 3);
            EXPECT_EQ(door.session.writeBack.gameMinutes, run.minutesAfter[play]);
            EXPECT_EQ(line->Unread(), "");
        }
    }
}

TEST_F(NearMatchTest, BalanceHoldsAtItsSixteenBitBounds) {
    struct Case {
        i16 before;
        int change;
        i16 after;
    };
    const Case kCases[] = {
        {32000, 1000, 32767}, {32767, 1, 32767},   {-32000, -1000, -32768}, {-32768, -1, -32768},
        {5, -3, 2},           {-32768, 32767, -1}, {32767, -32767, 0},      {0, 70000, 32767},
    };
    for (const Case& c : kCases) {
        DoorSession session;
        session.writeBack.gameMinutes = c.before;
        AddGameMinutes(session, c.change);
        EXPECT_EQ(session.writeBack.gameMinutes, c.after) << c.before << " + " << c.change;
    }
}

TEST_F(NearMatchTest, HugeChargeAndAwardSaturate) {
    // A charge that would wrap round to a gift of minutes stops at the top instead. The SysOp
    // gave back what the earlier plays took, so the caller still has 32767 minutes.
    door.session.account.minutesAtEntry = 32767;
    door.session.writeBack.sysopTimeAdjust = -32000;
    door.session.writeBack.gameMinutes = 32000;
    door.ChargePerTry = 30000;
    EXPECT_EQ(RunToEnd([&] { PlayGame(door, 3); }), 0) << "the first pick times out";
    EXPECT_EQ(door.session.writeBack.gameMinutes, 32767);

    // An award that would wrap round to a charge stops at the bottom.
    OpenLine();
    door.session.writeBack.gameMinutes = -32000;
    door.NearMatchPrize = 32767;
    AwardNearMatch(door, 5);
    EXPECT_EQ(door.session.writeBack.gameMinutes, -32768);
}

}  // namespace
}  // namespace zorvane
