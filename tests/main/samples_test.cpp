// The bundled sample files: every screen in both variants, drawn only where the door leaves
// room, in CP437 lines ended by CR LF; the sample configuration and lock-out list as the door
// reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_settings.h"
#include "game/play_game.h"
#include "main/main_screen_fixture.h"
#include "main/screens.h"
#include "platform/console/console_model.h"
#include "platform/files/files.h"

namespace zorvane {
namespace {

// Binary mode keeps CR LF pairs and control bytes unaltered. A file that cannot be opened records
// a failure but still yields an empty string, so the first two tests check the size before they
// use the bytes.
std::string Sample(const std::string& name) {
    std::ifstream in(std::string(ZORVANE_SAMPLES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Cells of a row that the door writes itself, from `first` to `last` (1-based, inclusive).
struct Reserved {
    int row;
    // With these defaults {20} means the whole of row 20, while {18, 35, 64} keeps only columns 35
    // to 64 of row 18 clear.
    int first = 1;
    int last = 80;
};

struct Screen {
    std::string name;
    int startRow;  // where the cursor stands when the door shows the file
    std::vector<Reserved> reserved;
};

std::vector<Reserved> Rows(int from, int to) {
    std::vector<Reserved> rows;
    for (int row = from; row <= to; ++row) rows.push_back({row});
    return rows;
}

// Pairs each screen file with the rows the door fills in itself. For the menu these are rows 1 to
// 3 and 14 to 20, which leaves rows 4 to 13 and 21 to 23 to the picture. Files are opened by these
// names as spelled, so their mixed case matters on a case-sensitive file system.
std::vector<Screen> Screens() {
    const std::vector<Reserved> title = {{18, 35, 64}, {20}, {23}};
    std::vector<Reserved> menu = Rows(1, 3);
    for (const Reserved& r : Rows(14, 20)) menu.push_back(r);
    std::vector<Reserved> game = Rows(1, 4);
    for (const Reserved& r : Rows(9, 18)) game.push_back(r);
    const std::vector<Reserved> noTime = {{23}};
    const std::vector<Reserved> closing = Rows(19, 23);
    return {
        {"Zorvane.ans", 1, title},    {"Zorvane.asc", 1, title}, {"MM.ans", 4, menu},
        {"MM.asc", 4, menu},          {"gameplay.ans", 4, game}, {"gameplay.asc", 4, game},
        {"NoTime.Ans", 1, noTime},    {"Notime.Asc", 1, noTime}, {"CLOSING.ans", 18, closing},
        {"CLOSING.asc", 18, closing},
    };
}

TEST(Samples, ScreensLeaveTheDoorsRowsFree) {
    for (const Screen& screen : Screens()) {
        SCOPED_TRACE(screen.name);
        const std::string bytes = Sample(screen.name);
        ASSERT_FALSE(bytes.empty());
        ConsoleModel model;
        model.SetWindow(1, ConsoleModel::kRows);  // as the door shows a screen file
        model.SetCursor(screen.startRow, 1);
        model.Write(bytes);
        for (const Reserved& r : screen.reserved) {
            // Only the character is compared, so a coloured blank still counts as free.
            for (int column = r.first; column <= r.last; ++column) {
                EXPECT_EQ(model.At(r.row, column).ch, ' ') << "row " << r.row << " col " << column;
            }
        }
        int drawn = 0;
        for (int row = 1; row <= 23; ++row) drawn += model.RowText(row) != std::string(80, ' ');
        EXPECT_GT(drawn, 0) << "the screen shows something";
        // A final CR LF moves the cursor below the last text, and that row counts too: a file
        // shown from row 18 without cursor moves has room for five line ends, 18 + 5 = 23.
        EXPECT_LE(model.CursorRow(), 23) << "nothing scrolled off the caller's screen";
    }
}

TEST(Samples, TextFilesAreCrLfLinesAndThePlainOnesHoldNoEscapes) {
    std::vector<std::string> names = {"Instruct.Ans", std::string(kPlainInstructionsName),
                                      "zorvane.cfg", std::string(kLockoutListName)};
    for (const Screen& screen : Screens()) names.push_back(screen.name);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string bytes = Sample(name);
        // Has to stop the test here, since size() - 2 below would wrap round on a shorter file.
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                EXPECT_EQ(bytes[i - 1], '\r') << "at " << i;
            }
        }
        EXPECT_EQ(bytes.find('\x1a'), std::string::npos) << "no end-of-file mark cuts it short";
        // The suffix test is case-sensitive, hence both spellings of .asc. Colour files skip the
        // rest, because escapes belong in them and would also count towards the line length.
        const bool plain = name.ends_with(".asc") || name.ends_with(".Asc") ||
                           name.ends_with(".cfg") || name.ends_with(".lst");
        if (!plain) continue;
        EXPECT_EQ(bytes.find('\x1b'), std::string::npos);
        for (const std::string& line : SplitTextLines(bytes)) EXPECT_LT(line.size(), 80u) << line;
    }
}

class SampleSession : public test::MainScreenTest {
  protected:
    void Copy(const std::string& name) { dir.Write(name, Sample(name)); }
};

TEST_F(SampleSession, InstructionsFitOnePageUnderTheCreditLine) {
    for (const i16 ascii : {i16{0}, i16{-1}}) {
        SCOPED_TRACE(ascii);
        Copy(ascii ? std::string(kPlainInstructionsName) : "Instruct.Ans");
        door.AsciiScreens = ascii;
        line->ClearSent();
        std::string credit;
        // Counted from the current clock because the second pass starts later than the first. The
        // callback copies row 1 while the door waits, then feeds the one ENTER that has to end the
        // instructions.
        clock.ScheduleAt(clock.MonotonicMs() + 5000, [&] {
            credit = CallerRow(1);
            line->Feed("\r");
        });
        ShowInstructions(door);
        EXPECT_EQ(test::Trimmed(credit), "How to play the Zorvane lottery");
        EXPECT_EQ(TimesSent("to Exit"), 0u) << "no second page";
        EXPECT_EQ(line->Unread(), "");
    }
}

TEST_F(SampleSession, ConfigurationHasPlayablePrizesAndTheListBarsNobodyLocal) {
    Copy("zorvane.cfg");
    Copy(std::string(kLockoutListName));
    ConfigStream config;
    config.lines = SplitTextLines(Sample("zorvane.cfg"));
    // Starts reading at index 4, past the four lines that precede the game settings.
    config.next = 4;
    door.config = config;
    ReadGameSettings(door);
    for (const std::string& prize : door.PrizeText) {
        EXPECT_TRUE(GamePlayable(prize)) << prize;
        EXPECT_EQ(prize.find_first_of("~`@^|{}"), std::string::npos)
            << "the screens colour the prize themselves: " << prize;
    }
    // The comma shows that a prize is taken as a whole line and not split into items.
    EXPECT_EQ(door.PrizeText[1], "A month of free access, and a T-shirt");
    door.session.account.userName = "SysOp";  // who plays a local session
    // Here -1 means CheckLockout returned and the call goes on, while 0 means it ended the call.
    EXPECT_EQ(RunToEnd([&] { CheckLockout(door); }), -1);
    door.session.account.userName = "joe example";
    // Fed ahead, so the lock-out screen finds its ENTER waiting.
    line->Feed("\r");
    EXPECT_EQ(RunToEnd([&] { CheckLockout(door); }), 0) << "the example name is barred";
}

}  // namespace
}  // namespace zorvane
