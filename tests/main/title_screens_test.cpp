// The title screen with its instructions question, and the instructions.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "main/main_screen_fixture.h"
#include "main/screens.h"

namespace zorvane {
namespace {

// Supplies a title in both variants that can be told apart by place as well as text: the colour
// one moves to row 3, the plain one starts on row 1. Both stay clear of rows 18, 20 and 23, where
// the door writes.
class TitleTest : public test::MainScreenTest {
  protected:
    TitleTest() {
        dir.Write("Zorvane.ans", "\x1b[3;10HColour title\r\n");
        dir.Write("zorvane.asc", "Plain title\r\n");
    }
};

TEST_F(TitleTest, TitleLinesAndTheQuestionTakeOneKeyWithoutEcho) {
    CallerTypes({"y"});
    size_t sentBeforeKey = 0;
    // Marks how much was sent before the key arrives. The echo check searches only from there,
    // because the question itself contains a y.
    clock.ScheduleAt(9000, [&] { sentBeforeKey = Sent().size(); });
    ShowTitle(door);
    EXPECT_EQ(door.session.input.lastKeys, "y");
    EXPECT_EQ(Sent().find('y', sentBeforeKey), std::string::npos) << "no echo";
    EXPECT_EQ(test::Trimmed(CallerRow(3)), "Colour title");
    EXPECT_EQ(test::Trimmed(CallerRow(20)),
              "Zorvane: the Big-3, Big-4 and Big-5 lottery for your BBS");
    EXPECT_EQ(CallerScreen().At(20, 40).attr, 0x0F);
    const std::string version = CallerRow(18);
    // Index 34 is column 35, the first column that the title pictures must leave free on row 18.
    EXPECT_EQ(version.find("1.10 - Rebuilt"), 34u) << version;
    EXPECT_NE(version.find("11/25/2020"), std::string::npos) << version;
    EXPECT_EQ(test::Trimmed(CallerRow(23)), "Would you like instructions? (y/N)");
    const size_t would = CallerRow(23).find('W');
    // find() counts from 0 and At() from 1, so + 1 is the W itself and + 2 the letter after it.
    EXPECT_EQ(CallerScreen().At(23, static_cast<int>(would) + 1).attr, 0x0B) << "bright cyan";
    EXPECT_EQ(CallerScreen().At(23, static_cast<int>(would) + 2).attr, 0x03) << "then cyan";
}

TEST_F(TitleTest, PlainScreensAndAMissingTitleFile) {
    door.AsciiScreens = -1;
    CallerTypes({"n"});
    ShowTitle(door);
    EXPECT_EQ(test::Trimmed(CallerRow(1)), "Plain title");
    EXPECT_EQ(Sent().find("Colour title"), std::string::npos);

    std::remove(dir.PathOf("zorvane.asc").c_str());
    // Without this the search below would also see the first showing.
    line->ClearSent();
    CallerTypes({"n"});
    ShowTitle(door);
    EXPECT_NE(Sent().find("File not found!"), std::string::npos);
    EXPECT_EQ(test::Trimmed(CallerRow(23)), "Would you like instructions? (y/N)")
        << "the title lines are drawn all the same";
}

TEST_F(TitleTest, NoAnswerWithin120SecondsIsMinusOne) {
    ShowTitle(door);
    // A time-out is reported in the same field as a key, as the text -1.
    EXPECT_EQ(door.session.input.lastKeys, "-1");
    EXPECT_GT(clock.MonotonicMs(), 120000);
    EXPECT_LT(clock.MonotonicMs(), 122000);
}

TEST_F(TitleTest, InstructionsFollowTheCallersScreens) {
    // Both files leave their first line empty, because row 1 carries the credit line and their
    // text is expected on row 2.
    dir.Write("Instruct.Ans", "\r\n\x1b[1;33mColour instructions\x1b[0m\r\n");
    dir.Write(std::string(kPlainInstructionsName), "\r\nPlain instructions\r\n");
    for (const i16 ascii : {i16{0}, i16{-1}}) {
        SCOPED_TRACE(ascii);
        line->ClearSent();
        door.AsciiScreens = ascii;
        // Indexed by screen row, so element 0 stays unused.
        std::string rows[3];
        clock.ScheduleAt(clock.MonotonicMs() + 5000, [&] {
            rows[1] = CallerRow(1);
            rows[2] = CallerRow(2);
            line->Feed("\r");
        });
        ShowInstructions(door);
        EXPECT_EQ(test::Trimmed(rows[1]), "How to play the Zorvane lottery");
        EXPECT_EQ(test::Trimmed(rows[2]), ascii ? "Plain instructions" : "Colour instructions");
        EXPECT_EQ(line->Unread(), "") << "ENTER ended them";
    }
}

}  // namespace
}  // namespace zorvane
