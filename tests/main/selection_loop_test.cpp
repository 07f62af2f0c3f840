// The selection screen and its loop: what it draws, which keys lead where, and how it ends.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/play_game.h"
#include "main/main_screen_fixture.h"
#include "main/screens.h"
#include "platform/console/keyboard.h"

namespace zorvane {
namespace {

// What each drawing of the selection screen sends once: the middle of the title box.
constexpr std::string_view kTitleBoxMiddle = "Zorvane 1.10";

class SelectionLoopTest : public test::MainScreenTest {
  protected:
    SelectionLoopTest() { dir.Write("MM.ans", "\x1b[5;1HThe menu\r\n"); }
    int Loop() {
        return RunToEnd([&] { SelectionLoop(door); });
    }
    size_t Drawings() const { return TimesSent(kTitleBoxMiddle); }
    size_t Prompts() const { return TimesSent("Your Selection:"); }
    /// The rows as the caller sees them `seconds` from now (taken while the door waits).
    void SnapshotAt(int64_t seconds, std::string* rows) {
        clock.ScheduleAt(clock.MonotonicMs() + seconds * 1000, [this, rows] {
            for (int row = 1; row <= 23; ++row) rows[row] = CallerRow(row);
        });
    }
};

TEST_F(SelectionLoopTest, ScreenShowsTheDoorTheChargeAndThePrizes) {
    door.session.bbs.doorVersion = "1.10";
    DrawSelectionScreen(door);
    const std::string rule(14, '\xC4');
    EXPECT_EQ(test::Trimmed(CallerRow(1)), "\xDA" + rule + "\xBF");
    EXPECT_EQ(test::Trimmed(CallerRow(2)), "\xB3 Zorvane 1.10 \xB3");
    EXPECT_EQ(test::Trimmed(CallerRow(3)), "\xC0" + rule + "\xD9");
    EXPECT_EQ(CallerRow(2).find('\xB3'), 31u) << "centred";
    EXPECT_EQ(CallerScreen().At(2, 32).attr, 0x10) << "black on blue";
    EXPECT_EQ(CallerScreen().At(2, 35).attr, 0x1B) << "the name in bright cyan";
    EXPECT_EQ(test::Trimmed(CallerRow(5)), "The menu");
    EXPECT_EQ(test::Trimmed(CallerRow(14)), "You will be charged 2 minute(s) for each try");
    EXPECT_EQ(test::Trimmed(CallerRow(17)), "Big-3 Prize:A radio");
    EXPECT_EQ(test::Trimmed(CallerRow(18)), "Big-4 Prize:A bicycle");
    EXPECT_EQ(test::Trimmed(CallerRow(19)), "Big-5 Prize:A car");
    EXPECT_EQ(test::Trimmed(CallerRow(20)), "NearMatch Prize:5 minutes of online time");
    const size_t prize = CallerRow(17).find("A radio");
    EXPECT_EQ(CallerScreen().At(17, static_cast<int>(prize) + 1).attr, 0x0E) << "yellow";
    EXPECT_EQ(console.Model().RowText(19), CallerRow(19)) << "the SysOp sees the same";
}

TEST_F(SelectionLoopTest, MenuFileFollowsTheCallersScreens) {
    dir.Write("MM.asc", "Plain menu\r\n");
    door.AsciiScreens = -1;
    DrawSelectionScreen(door);
    EXPECT_EQ(test::Trimmed(CallerRow(4)), "Plain menu");
    EXPECT_EQ(Sent().find("The menu"), std::string::npos);
}

TEST_F(SelectionLoopTest, PromptSaysMinuteOrMinutesAndTheCursorWaitsRightAfterIt) {
    struct Case {
        i16 minutes;
        std::string prompt;
    };
    for (const Case& c :
         {Case{0, "(0 minute left) Your Selection:"}, Case{1, "(1 minute left) Your Selection:"},
          Case{2, "(2 minutes left) Your Selection:"},
          Case{120, "(120 minutes left) Your Selection:"}}) {
        SCOPED_TRACE(c.minutes);
        if (!port.IsOpen()) OpenLine();
        line->ClearSent();
        door.session.account.minutesAtEntry = door.session.writeBack.minutesLeft = c.minutes;
        ConsoleModel screen;
        clock.ScheduleAt(clock.MonotonicMs() + 5000, [&] {
            screen = CallerScreen();
            line->Feed("e");
        });
        EXPECT_EQ(Loop(), 0);
        // Under two minutes the prompt's first poll ends the call: its row stays on screen.
        const bool expires = c.minutes < 2;
        if (expires) screen = CallerScreen();
        EXPECT_EQ(Sent().find("Sorry, but your time has expired!") != std::string::npos, expires);
        const std::string row = screen.RowText(15);
        EXPECT_EQ(test::Trimmed(row), c.prompt);
        const size_t start = (80 - c.prompt.size()) / 2;  // 1-based column of the prompt
        EXPECT_EQ(row.find('('), start - 1) << "centred";
        if (!expires) {
            EXPECT_EQ(screen.CursorColumn(), static_cast<int>(start + c.prompt.size()));
        }
        // The number in bright red, the rest in yellow.
        const int number = static_cast<int>(start) + 1;
        const int digits = static_cast<int>(std::to_string(c.minutes).size());
        EXPECT_EQ(screen.At(15, number - 1).attr, 0x0E);
        for (int col = number; col < number + digits; ++col) {
            EXPECT_EQ(screen.At(15, col).attr, 0x0C) << "column " << col;
        }
        EXPECT_EQ(screen.At(15, number + digits + 1).attr, 0x0E);
    }
}

TEST_F(SelectionLoopTest, SmallLettersWorkLikeCapitals) {
    dir.Write("Instruct.Ans", "\r\nPick digits.\r\n");
    std::string instructions[24];
    CallerTypes({"i"});
    SnapshotAt(15, instructions);
    clock.ScheduleAt(20000, [&] { line->Feed("\r"); });  // ENTER after the instructions
    clock.ScheduleAt(30000, [&] { line->Feed("e"); });
    EXPECT_EQ(Loop(), 0);
    EXPECT_EQ(test::Trimmed(instructions[1]), "How to play the Zorvane lottery");
    EXPECT_EQ(test::Trimmed(instructions[2]), "Pick digits.");
    EXPECT_EQ(Drawings(), 2u) << "the screen was drawn again after the instructions";
    EXPECT_NE(Sent().find("Thank you for using"), std::string::npos) << "e left with goodbye";
}

TEST_F(SelectionLoopTest, OtherKeysOnlyAskAgain) {
    CallerTypes({"1", "2", "6", "9", "x", "\r", "E"});
    door.session.account.minutesAtEntry = door.session.writeBack.minutesLeft = 10;
    // A minute fewer from here on, whether or not the time was accounted again since.
    clock.ScheduleAt(25000, [&] {
        door.session.account.minutesAtEntry = door.session.writeBack.minutesLeft = 9;
    });
    EXPECT_EQ(Loop(), 0);
    EXPECT_EQ(Drawings(), 1u) << "never redrawn";
    EXPECT_EQ(Prompts(), 7u);
    EXPECT_EQ(TimesSent("(^9^ minutes left)"), 0u) << "colour codes are not sent as they stand";
    // The last prompt, with fewer minutes, leaves nothing of the longer one before it.
    const ConsoleModel before = [&] {
        ConsoleModel screen;
        screen.Write(Sent().substr(0, Sent().rfind("\x1b[2J")));  // before the closing screen
        return screen;
    }();
    // 9 minutes at entry by then, less the minute passed in the door by the last prompt (60 s).
    EXPECT_EQ(test::Trimmed(before.RowText(15)), "(8 minutes left) Your Selection:");
}

TEST_F(SelectionLoopTest, GameKeysStartTheirGames) {
    dir.Write("gameplay.ans", "");
    for (const i16 game : {i16{3}, i16{4}, i16{5}}) {
        SCOPED_TRACE(game);
        if (!port.IsOpen()) OpenLine();
        line->ClearSent();
        const std::string n = std::to_string(game);
        // The game's key, then its picks; nobody answers the question, which ends the call.
        CallerTypes({n, std::string_view("98765").substr(0, static_cast<size_t>(game))});
        EXPECT_EQ(Loop(), 0);
        EXPECT_NE(CallerRow(2).find("\xB3 BIG-" + n + " \xB3"), std::string::npos);
        EXPECT_EQ(test::Trimmed(CallerRow(4)),
                  "Prize - " + door.PrizeText[static_cast<size_t>(game - 3)]);
        EXPECT_EQ(TimesSent("Please enter Pick #" + n + ":"), 1u);
        EXPECT_EQ(TimesSent("Please enter Pick #" + std::to_string(game + 1) + ":"), 0u);
        EXPECT_EQ(
            test::Trimmed(CallerRow(game + 11)),
            "Your Big-" + n + " Selections:" + std::string("9 8 7 6 5").substr(0, 2 * game - 1));
        EXPECT_EQ(door.session.writeBack.gameMinutes, 2 * (game - 2))
            << "2 minutes for each play so far";
    }
}

// With the local display off no status line is drawn, so only the door's own accounting keeps
// the minutes after a play. A caller with 4 minutes plays Big-3 (charge 2, NearMatch 5) against
// `drawn` with the picks 1 2 3, then presses 3 again; every key comes a second after the one
// before, all before the first half-minute beat of the input routine.
class MinutesAfterAPlayTest : public SelectionLoopTest {
  protected:
    MinutesAfterAPlayTest() {
        dir.Write("gameplay.ans", "\x1b[20;1HGAMEPLAY");
        dir.Write("NoTime.Ans", "\x1b[10;1HNO TIME");
        door.session.screen.displayOn = 0;
        door.session.account.minutesAtEntry = door.session.writeBack.minutesLeft = 4;
    }
    /// Plays once against `drawn`, then chooses Big-3 again; returns the prompt row after the
    /// play.
    std::string PlayThenChooseAgain(std::string_view drawn) {
        for (char d : drawn) random.Push(static_cast<uint32_t>(d - '0'));
        // 3, the picks, Y, ENTER to draw; ENTER after the outcome at 12 s; 3 again at 14 s;
        // then ENTER and E, for the not-enough-time screen and the prompt after it, or for a
        // second play's first pick, which then times out.
        const std::pair<int, std::string_view> keys[] = {
            {1, "3"},  {2, "1"},   {3, "2"},  {4, "3"},   {5, "y"},
            {6, "\r"}, {12, "\r"}, {14, "3"}, {16, "\r"}, {18, "e"}};
        for (const auto& [second, key] : keys) {
            clock.ScheduleAt(second * 1000, [this, k = std::string(key)] { line->Feed(k); });
        }
        std::string rows[24];
        SnapshotAt(13, rows);
        EXPECT_EQ(Loop(), 0);
        return test::Trimmed(rows[15]);
    }
};

TEST_F(MinutesAfterAPlayTest, ChargeShowsAtOnceAndTheNextTryNoLongerFits) {
    EXPECT_EQ(PlayThenChooseAgain("999"), "(2 minutes left) Your Selection:");
    EXPECT_EQ(TimesSent("GAMEPLAY"), 1u) << "played once";
    EXPECT_NE(Sent().find("NO TIME"), std::string::npos) << "2 minutes are too few";
    EXPECT_EQ(door.session.writeBack.gameMinutes, 2) << "charged once";
}

TEST_F(MinutesAfterAPlayTest, NearMatchShowsAtOnceAndPaysForTheNextTry) {
    EXPECT_EQ(PlayThenChooseAgain("124"), "(7 minutes left) Your Selection:");
    EXPECT_EQ(TimesSent("GAMEPLAY"), 2u) << "played again";
    EXPECT_EQ(Sent().find("NO TIME"), std::string::npos);
    EXPECT_EQ(door.session.writeBack.gameMinutes, -1) << "2 charged, 5 won, 2 charged";
}

TEST_F(SelectionLoopTest, WonAndPrizelessGamesAreRefusedWithoutAWord) {
    dir.Write("big-4.dat", "Won by |Ann Jones|\r\n");
    door.PrizeText[2] = "^No Prize^";
    std::string rows[24];
    SnapshotAt(5, rows);
    CallerTypes({"4", "5", "e"});
    EXPECT_EQ(Loop(), 0);
    EXPECT_EQ(test::Trimmed(rows[18]), "Big-4 Prize:Won by Ann Jones");
    EXPECT_EQ(test::Trimmed(rows[19]), "Big-5 Prize:No Prize");
    EXPECT_EQ(Drawings(), 1u) << "neither game was played";
    EXPECT_EQ(Prompts(), 3u);
    EXPECT_EQ(door.PrizeText[1], "Won by |Ann Jones|");
}

TEST_F(SelectionLoopTest, JackpotWonDuringTheVisitShowsAtTheNextDrawing) {
    CallerTypes({"i", "\r", "4", "e"});
    clock.ScheduleAt(5000, [&] { dir.Write("BIG-4.DAT", "Won by |Ann Jones|\r\n"); });
    EXPECT_EQ(Loop(), 0);
    EXPECT_EQ(Drawings(), 2u) << "drawn after the instructions, and not after the 4";
    EXPECT_EQ(door.PrizeText[1], "Won by |Ann Jones|");
}

TEST_F(SelectionLoopTest, WinnerNameWithACommaReopensTheGame) {
    dir.Write("big-3.dat", "Won by |Jones, Ann|\r\n");
    // A charge no caller can pay: a real play turns back at its entry test (and waits for
    // ENTER), so the loop draws the screen again either way.
    door.ChargePerTry = 30000;
    std::string rows[24];
    SnapshotAt(5, rows);
    CallerTypes({"3", "\r", "e"});
    EXPECT_EQ(Loop(), 0);
    EXPECT_EQ(door.PrizeText[0], "Ann|") << "the last item is the first name and the bar";
    EXPECT_TRUE(GamePlayable(door.PrizeText[0]));
    EXPECT_EQ(test::Trimmed(rows[17]), "Big-3 Prize:Ann|");
    EXPECT_EQ(Drawings(), 2u) << "the game was played and the screen drawn again";
}

TEST(GamePlayable, WonByAndNoPrizeCloseAGame) {
    EXPECT_TRUE(GamePlayable("A car"));
    EXPECT_TRUE(GamePlayable(""));
    EXPECT_FALSE(GamePlayable("Won by |Ann Jones|"));
    EXPECT_FALSE(GamePlayable("Won by"));
    EXPECT_TRUE(GamePlayable("won by |Ann Jones|")) << "exact case";
    EXPECT_TRUE(GamePlayable(" Won by")) << "at the very front";
    EXPECT_FALSE(GamePlayable("^No Prize^"));
    EXPECT_TRUE(GamePlayable("^No Prize^ today")) << "only exactly";
    EXPECT_TRUE(GamePlayable("No Prize"));
}

TEST_F(SelectionLoopTest, NoKeyFor180SecondsClearsTheScreenAndSaysGoodbye) {
    EXPECT_EQ(Loop(), 0);
    EXPECT_GT(clock.MonotonicMs(), 180000);
    EXPECT_LT(clock.MonotonicMs(), 182000);
    const std::string afterClear = Sent().substr(Sent().rfind("\x1b[2J"));
    EXPECT_NE(afterClear.find("Thank you for using"), std::string::npos);
    for (int row = 1; row <= 23; ++row) {
        EXPECT_EQ(CallerRow(row).find("Your Selection"), std::string::npos) << row;
        EXPECT_EQ(CallerRow(row).find("Zorvane 1.10"), std::string::npos) << row;
    }
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SelectionLoopTest, RecallKeyAtThePromptEndsTheCall) {
    clock.ScheduleAt(10000, [&] { keyboard.TypeExtended(scan::F8); });
    EXPECT_EQ(Loop(), 0);
    EXPECT_EQ(test::Trimmed(CallerRow(1)), "The SysOp has requested that you return to the BBS.");
    EXPECT_EQ(Prompts(), 1u);
    EXPECT_LT(clock.MonotonicMs(), 20000);
}

TEST_F(SelectionLoopTest, RecallKeyDuringTheInstructionsIsServedBeforeTheNextScreen) {
    dir.Write("Instruct.Ans", "\r\nPick digits.\r\n");
    CallerTypes({"I"});
    clock.ScheduleAt(15000, [&] {
        keyboard.TypeExtended(scan::F8);
        line->Feed("\r");
    });
    EXPECT_EQ(Loop(), 0);
    EXPECT_EQ(test::Trimmed(CallerRow(1)), "The SysOp has requested that you return to the BBS.");
    EXPECT_EQ(Drawings(), 1u) << "the selection screen was not drawn again";
}

TEST_F(SelectionLoopTest, ClosingScreenStartsOnRow18AndEndsWithTheGoodbye) {
    dir.Write("CLOSING.ans", "Come back soon\r\n");
    dir.Write("closing.asc", "Plain goodbye\r\n");
    for (const i16 ascii : {i16{0}, i16{-1}}) {
        SCOPED_TRACE(ascii);
        if (!port.IsOpen()) OpenLine();
        line->ClearSent();
        door.AsciiScreens = ascii;
        EXPECT_EQ(RunToEnd([&] { ShowClosing(door); }), 0);
        EXPECT_EQ(test::Trimmed(CallerRow(18)), ascii ? "Plain goodbye" : "Come back soon");
        EXPECT_NE(Sent().find("Thank you for using"), std::string::npos);
    }
}

TEST_F(SelectionLoopTest, MissingClosingScreenStillEndsWithTheGoodbye) {
    EXPECT_EQ(RunToEnd([&] { ShowClosing(door); }), 0);
    const size_t notFound = Sent().find("File not found!");
    ASSERT_NE(notFound, std::string::npos);
    EXPECT_NE(Sent().find("Thank you for using", notFound), std::string::npos);
    EXPECT_FALSE(port.IsOpen());
}

}  // namespace
}  // namespace zorvane
