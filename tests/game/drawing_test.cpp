// The drawing: the result screen, the digits from the random source and the outcome of a play.
#include "game/drawing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "main/session_handlers.h"
#include "platform/console/keyboard.h"

namespace zorvane {
namespace {

class DrawingTest : public test::GameTest {
  protected:
    // The picks spaced as the caller sees them.
    static std::string Spaced(std::string_view digits) {
        std::string spaced;
        for (char d : digits) {
            if (!spaced.empty()) spaced += ' ';
            spaced += d;
        }
        return spaced;
    }
    // Draws `winning` against `picked`; the caller answers both ENTER prompts (and the claim's).
    void Draw(std::string_view picked, std::string_view winning) {
        PushDigits(winning);
        line->Feed("\r\r");
        DrawWinningNumbers(door, static_cast<i16>(picked.size()), picked, Spaced(picked));
    }
    bool PrizeStatusWritten(size_t n) const {
        return dir.Exists("big-" + std::to_string(n) + ".dat");
    }
};

TEST_F(DrawingTest, OutcomeRules) {
    enum Outcome { kNone, kNear, kJackpot };
    struct Case {
        std::string picked;
        std::string winning;
        Outcome outcome;
    };
    const Case kCases[] = {
        {"123", "124", kNear},       // the first two in place
        {"123", "023", kNear},       // the last two in place
        {"123", "103", kNone},       // first and last, but neither pair
        {"123", "321", kNone},       // the same digits out of place
        {"123", "231", kNone},       //
        {"007", "007", kJackpot},    // leading zeros count
        {"007", "070", kNone},       //
        {"777", "777", kJackpot},    // repeated digits
        {"1234", "1239", kNear},     //
        {"1234", "9234", kNear},     //
        {"1234", "1294", kNone},     //
        {"0000", "0000", kJackpot},  //
        {"12345", "12349", kNear},   //
        {"12345", "92345", kNear},   //
        {"12345", "12945", kNone},   //
        {"12345", "54321", kNone},   //
        {"12345", "12345", kJackpot},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE("picked " + c.picked + " drawn " + c.winning);
        std::remove(dir.PathOf("big-3.dat").c_str());
        std::remove(dir.PathOf("big-4.dat").c_str());
        std::remove(dir.PathOf("big-5.dat").c_str());
        door.session.writeBack.gameMinutes = 0;
        console.Model().ClearWindow();
        line->ClearSent();
        Draw(c.picked, c.winning);

        // The drawn digits stand under the picks, one blank apart, bright cyan on red.
        const int n = static_cast<int>(c.picked.size());
        const std::string shown =
            "\x1b[15;" + std::to_string(40 - n) + "f\x1b[1;36;41m " + Spaced(c.winning) + "\x1b[0m";
        EXPECT_NE(Sent().find(shown), std::string::npos);
        const bool jackpot = c.outcome == kJackpot;
        EXPECT_EQ(PrizeStatusWritten(c.picked.size()), jackpot);
        // A jackpot is never also a NearMatch: the minutes move only for a NearMatch.
        EXPECT_EQ(door.session.writeBack.gameMinutes, c.outcome == kNear ? -5 : 0);
        EXPECT_EQ(Chars(1, 1, 80).find("you have just won") != std::string::npos,
                  c.outcome == kNear);
        EXPECT_EQ(Chars(1, 1, 80).find("Congratulations") != std::string::npos, jackpot);
    }
}

TEST_F(DrawingTest, ResultScreenBoxesAndDigitsUnderThePicks) {
    PushDigits("6090");  // neither the first nor the last three: no win, the screen stays
    line->Feed("\r\r");
    DrawWinningNumbers(door, 4, "5097", "5 0 9 7");
    // The picks box, 30 columns wide and centred, in blue, the picks in it from column 37.
    EXPECT_EQ(Chars(8, 25, 30),
              "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xB4 Your Numbers \xC3\xC4\xC4\xC4\xC4"
              "\xC4\xC4\xBF");
    EXPECT_EQ(Chars(9, 25, 30), "\xB3           5 0 9 7          \xB3");
    EXPECT_EQ(console.Model().At(9, 37).attr, 0x1B) << "bright cyan on blue";
    EXPECT_EQ(console.Model().At(9, 54).attr, 0x19) << "the right side in bright blue";
    EXPECT_EQ(Chars(14, 25, 30),
              "\xDA\xC4\xC4\xC4\xC4\xB4 Winning Numbers \xC3\xC4\xC4\xC4\xC4"
              "\xC4\xBF");
    EXPECT_EQ(Chars(15, 25, 30), "\xB3           6 0 9 0          \xB3");
    EXPECT_EQ(console.Model().At(15, 37).attr, 0x4B) << "bright cyan on red";
    EXPECT_EQ(Chars(16, 25, 30), "\xC0" + std::string(28, '\xC4') + "\xD9");
    EXPECT_NE(ConsoleRow(12).find("* Winning Numbers are Being Selected *"), std::string::npos);
    // The digits came one at a time, each shown about a second after the one before.
    EXPECT_EQ(SentCount("\x1b[15;36f"), 4u);
    EXPECT_GE(clock.SleptMs(), 6 * 989) << "two units before the digits, one after each";
}

TEST_F(DrawingTest, EnterPromptTimeOutGoesOnWithTheDrawing) {
    PushDigits("999");
    // Nobody answers the first prompt; the ENTER pause at the end gets an answer.
    clock.ScheduleAt(181000 + 1000 + 5000, [&] { line->Feed("\r"); });
    // When the drawing starts, looked at every tenth of a second.
    int64_t selectingSentAtMs = -1;
    for (int64_t ms = 170000; ms <= 190000; ms += 100) {
        clock.ScheduleAt(ms, [&, ms] {
            if (selectingSentAtMs < 0 && Sent().find("Being Selected") != std::string::npos)
                selectingSentAtMs = ms;
        });
    }
    DrawWinningNumbers(door, 3, "123", "1 2 3");
    EXPECT_NE(Sent().find("Press ("), std::string::npos);
    EXPECT_EQ(Chars(15, 37, 6), " 9 9 9");
    EXPECT_GE(selectingSentAtMs, 180000) << "not before the prompt's 180 seconds";
    EXPECT_LE(selectingSentAtMs, 182000) << "and soon after them";
}

TEST_F(DrawingTest, RecallDuringThePausesEndsTheCallBeforeTheNextDigit) {
    // The digits come at about 1.98, 2.97 and 3.96 seconds and the last pause ends at 4.95;
    // the draw would be a NearMatch.
    struct Case {
        int f8AtMs;
        size_t digitsShown;
    };
    const Case kCases[] = {{500, 0}, {2500, 1}, {3500, 2}, {4500, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE("F8 at " + std::to_string(c.f8AtMs) + " ms");
        if (!port.IsOpen()) OpenLine();
        line->ClearSent();
        door.recallArmed = true;
        door.session.writeBack.gameMinutes = 0;
        PushDigits("124");
        line->Feed("\r");
        const int64_t start = clock.MonotonicMs();
        clock.ScheduleAt(start + c.f8AtMs, [&] { keyboard.TypeExtended(scan::F8); });
        EXPECT_EQ(RunToEnd([&] { DrawWinningNumbers(door, 3, "123", "1 2 3"); }), 0);
        EXPECT_EQ(SentCount("\x1b[15;37f"), c.digitsShown);
        EXPECT_NE(Sent().find("The SysOp has requested that you return to the BBS."),
                  std::string::npos);
        EXPECT_EQ(Sent().find("you have just won"), std::string::npos);
        EXPECT_EQ(door.session.writeBack.gameMinutes, 0) << "no NearMatch paid";
    }
}

TEST_F(DrawingTest, CarrierLostDuringThePausesEndsTheCallBeforeTheOutcome) {
    port.EnableCarrierEvent(true);  // as start-up leaves it
    PushDigits("124");              // a NearMatch
    line->Feed("\r");
    clock.ScheduleAt(2500, [&] { line->HangUp(); });
    EXPECT_EQ(RunToEnd([&] { DrawWinningNumbers(door, 3, "123", "1 2 3"); }), 0);
    EXPECT_TRUE(port.LossReported());
    EXPECT_LT(clock.MonotonicMs(), 3000) << "ended at the pause after the first digit";
    EXPECT_EQ(door.session.writeBack.gameMinutes, 0) << "no NearMatch paid";
}

TEST_F(DrawingTest, WinnerRecordCarriesTheTimeOfWritingNotOfTheDraw) {
    clock.SetWallClock(WallTime{2026, 12, 31, 23, 59, 58});
    const int64_t start = clock.MonotonicMs();
    // Midnight and a new year pass while the digits are drawn.
    clock.ScheduleAt(start + 3000, [&] { clock.SetWallClock(WallTime{2027, 1, 1, 0, 0, 0}); });
    random.Push(1);
    random.Push(2);
    random.Push(3);
    random.Push(4242);  // the claim code
    line->Feed("\r\r");
    DrawWinningNumbers(door, 3, "123", "1 2 3");
    // Nothing waits between the writing and the end of the claim: the clock now is the clock
    // of the writing.
    const WallTime now = clock.Now();
    ASSERT_EQ(now.year, 2027);
    const std::string stamp = "Date:01-01-2027    Time:" + TwoDigits(now.hour) + ":" +
                              TwoDigits(now.minute) + ":" + TwoDigits(now.second) + "\r\n";
    EXPECT_NE(dir.Read("winners.txt").find(stamp), std::string::npos) << dir.Read("winners.txt");
    EXPECT_NE(dir.Read("winners.txt").find("Prize Claim Code:4242\r\n"), std::string::npos);
}

// A random source that records the bounds asked for and gives the highest value each allows.
class RecordingRandom final : public RandomSource {
  public:
    uint32_t Below(uint32_t bound) override {
        bounds.push_back(bound);
        return bound - 1;
    }
    std::vector<uint32_t> bounds;
};

TEST_F(DrawingTest, DigitsAreDrawnBelowTenAndTheClaimCodeHasAtMostFiveDigits) {
    RecordingRandom recording;
    Door other(Platform{clock, port, console, keyboard, recording});
    InstallSessionHandlers(other);
    other.session = door.session;
    other.PrizeText = door.PrizeText;
    other.WinnerLogPath = door.WinnerLogPath;
    line->Feed("\r\r");
    DrawWinningNumbers(other, 3, "999", "9 9 9");
    ASSERT_EQ(recording.bounds.size(), 4u) << "three digits and the claim code";
    EXPECT_EQ(recording.bounds[0], 10u);
    EXPECT_EQ(recording.bounds[1], 10u);
    EXPECT_EQ(recording.bounds[2], 10u);
    EXPECT_LE(recording.bounds[3], 99999u);
    EXPECT_GE(recording.bounds[3], 10000u) << "too few codes to be hard to guess";
    const std::string code = std::to_string(recording.bounds[3] - 1);
    EXPECT_NE(dir.Read("winners.txt").find("Prize Claim Code:" + code + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zorvane
