// The ENTER pauses for ANSI and plain callers.
#include "door/continue_prompts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/door_fixture.h"

namespace zorvane {
namespace {

// Checks the pauses that wait for ENTER, or for ENTER or E, with an ANSI caller and with a plain
// one. The ANSI prompt is drawn on row 23, wiped after the answer, and the cursor goes back to
// where it was; the plain prompt is written as indented text with line ends. Keys are either fed
// before the blocking call or scheduled on the clock when a test must look at the prompt while it
// is showing.
class ContinuePromptsTest : public test::DoorTest {
  protected:
    void SetUp() override { UseRemoteAnsiCaller(); }
    // Changes the ANSI flag alone; the caller stays remote, so the output still arrives in Sent().
    void UsePlainCaller() { door.session.screen.ansiActive = 0; }
};

TEST_F(ContinuePromptsTest, AnsiPressEnterIsCentredOnRow23AndWipedAfterwards) {
    door.session.screen.cursorRow = 5;
    door.session.screen.cursorColumn = 7;
    std::string shown;
    // The row is copied before ENTER is fed, since the prompt is wiped as soon as the pause ends.
    clock.ScheduleAt(1000, [&] {
        shown = ConsoleRow(23);
        line->Feed("\r");
    });
    PressEnter(door);
    // 25 blanks, 27 characters of prompt and 28 blanks fill the 80 columns; the odd blank goes to
    // the right.
    EXPECT_EQ(shown, std::string(25, ' ') + " Press (ENTER) to Continue " + std::string(28, ' '));
    EXPECT_EQ(ConsoleRow(23), std::string(80, ' '));
    EXPECT_EQ(door.session.screen.cursorRow, 5);
    EXPECT_EQ(door.session.screen.cursorColumn, 7);
    EXPECT_NE(Sent().find("\x1b[5;"), std::string::npos) << "ENTER blinks in bright white";
    EXPECT_EQ(Sent().find("\r\n"), std::string::npos) << "no line end after the answer";
}

TEST_F(ContinuePromptsTest, PlainPressEnterOnRow23StartsANewLine) {
    UsePlainCaller();
    door.session.screen.cursorRow = 23;
    // Fed ahead of the call, so the pause finds its answer waiting and no scheduled step is
    // needed.
    line->Feed("\r");
    PressEnter(door);
    EXPECT_EQ(Sent(), "\r\n\r\n" + std::string(27, ' ') + " Press (ENTER) to Continue ")
        << "row 23 scrolls: the line end, and the second one of a full screen";
}

TEST_F(ContinuePromptsTest, PlainPressEnterOrExitIsIndentedWithALineEnd) {
    UsePlainCaller();
    door.session.screen.cursorRow = 4;
    line->Feed("e");
    PressEnterOrExit(door);
    const std::string wipe = "\x1b[1;37;40m\x1b[0K";  // row 23 is wiped first
    EXPECT_EQ(Sent(),
              wipe + "\r\n" + std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit\r\n")
        << "the e is not echoed";
    EXPECT_EQ(door.session.input.lastKeys, "e");
}

TEST_F(ContinuePromptsTest, AnsiPressEnterOrExitTakesOneKeyUnshown) {
    door.session.screen.cursorRow = 8;
    door.session.screen.cursorColumn = 3;
    line->Feed("\r");
    PressEnterOrExit(door);
    // ENTER leaves the answer empty, which is how a caller who goes on differs from one who typed
    // e.
    EXPECT_EQ(door.session.input.lastKeys, "");
    EXPECT_NE(Sent().find("\x1b[23;19f"), std::string::npos) << "centred on row 23";
    EXPECT_EQ(ConsoleRow(23), std::string(80, ' '));
    EXPECT_EQ(door.session.screen.cursorRow, 8);
    EXPECT_EQ(door.session.screen.cursorColumn, 3);
}

TEST_F(ContinuePromptsTest, TypingPastEightyCharactersRingsAndEnterStillContinues) {
    // 80 keys are kept, the 81st is refused with one bell, and the ENTER behind it must still be
    // accepted although the entry is full.
    line->Feed(std::string(81, 'k') + "\r");
    PressEnter(door);
    EXPECT_EQ(door.session.input.lastKeys, std::string(80, 'k'));
    EXPECT_EQ(std::count(Sent().begin(), Sent().end(), '\a'), 1);
    EXPECT_EQ(Sent().find('k'), std::string::npos) << "nothing typed is shown";
}

}  // namespace
}  // namespace zorvane
