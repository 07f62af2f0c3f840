// The console model against an independent terminal emulator: the same bytes go to the model
// and to libvterm, and every cell must come out the same.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/console/console_model.h"
#include "platform/text/cp437.h"
#include "support/ansi_sequences.h"
#include "support/vterm_screen.h"

namespace zorvane {
namespace {

using test::AsUtf8;
using test::DescribeVtermDifferences;
using test::ESC;

// The model is new on each call, so no state leaks from one stream into the next. It takes the raw
// bytes, while the difference check gets them through AsUtf8; callers read an empty result as
// agreement.
std::string Compare(const std::string& bytes) {
    ConsoleModel model;
    model.Write(bytes);
    return DescribeVtermDifferences(AsUtf8(bytes), model, ConsoleModel::kRows,
                                    ConsoleModel::kColumns);
}

std::string Repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A title screen as a door draws one: boxes, shading, colours, wrapping text, erasing.
std::string TitleScreen() {
    std::string s;
    s += ESC + "[0;44m" + ESC + "[2J" + ESC + "[H";  // cleared in blue
    // Two corners and 78 bars fill all 80 columns, so the CR LF that follows arrives with a wrap
    // pending. Were the wrap taken at once, the next line would land a row too low.
    s += ESC + "[1;33;44m\xC9" + Repeat("\xCD", 78) + "\xBB";
    s += "\r\n\xBA" + ESC + "[0;5;31m  Z O R V A N E  " + ESC + "[0m" + ESC + "[1;33;44m";
    s += ESC + "[2;80H\xBA\r\n";
    s += "\xC8" + Repeat("\xCD", 78) + "\xBC";
    s += ESC + "[5;3H" + ESC + "[0;36m" + Repeat("\xB0\xB1\xB2\xDB", 6);
    s += ESC + "[6;3H" + ESC + "[1;37;41m\xDA" + Repeat("\xC4", 20) + "\xBF";
    s += ESC + "[7;3H\xB3" + ESC + "[0;32m Tickets: " + ESC + "[1m42" + ESC + "[22m" + ESC +
         "[7;24H" + ESC + "[1;37;41m\xB3";
    s += ESC + "[8;3H\xC0" + Repeat("\xC4", 20) + "\xD9";
    // Eleven cells are left from column 70, so "This line i" stays on row 10 and the rest goes on
    // from column 1 of row 11.
    s += ESC + "[10;70H" + ESC + "[0;1;32mThis line is long enough to wrap onto the next one.";
    s += ESC + "[13;20H" + ESC + "[0;41m" + ESC + "[K" + ESC + "[14;40H" + ESC + "[1;34;47m" + ESC +
         "[1K";
    // The missing row counts as 1: the cursor goes to row 1, column 5, then down to row 3, right
    // to column 8, up to row 2 and left to column 6, where the star is written.
    s += ESC + "[15;1H" + ESC + "[0mTab\tstops\tat\teight" + ESC + "[;5H" + ESC + "[2B" + ESC +
         "[3C" + ESC + "[A" + ESC + "[2D*";
    s += ESC + "7" + ESC + "[20;10H" + ESC + "[1;5;37;40mBlink" + ESC + "[25m" + ESC + "[39;49m";
    s += " plain" + ESC + "8" + ESC + "[7m rev " + ESC + "[27m";
    s += ESC + "[?25l" + ESC + "]0;Zorvane\a" + ESC + "[?25h" + "\a";
    s += ESC + "[17;80H" + ESC + "[0;35mX" + ESC + "[KY";  // erasing keeps the wrap pending
    s += ESC + "[22;80HZ\tW" + ESC + "[23;5Hab\bc" + ESC + "[0;33;46m" + ESC + "[J";
    // Two line feeds on the bottom row scroll twice, and the "!" wraps past column 80 and scrolls
    // once more, so the whole picture ends three rows higher.
    s += ESC + "[25;1H" + ESC + "[44mscroll\r\n\n" + ESC + "[1;31m" + ESC + "[25;78Hend!";
    s += ESC + "[10;1H";
    return s;
}

TEST(ConsoleVtermTest, TitleScreenMatchesTheEmulator) {
    EXPECT_EQ(Compare(TitleScreen()), "");
}

TEST(ConsoleVtermTest, ComparisonCatchesADifference) {
    // The check itself must fail when the model is wrong.
    ConsoleModel model;
    model.Write(TitleScreen());
    // After three rows of scrolling the title's own corner has left the screen, so this one cell
    // must show up as a difference.
    model.Put(1, 1, Cell{0xC9, 0x1F});
    EXPECT_NE(DescribeVtermDifferences(AsUtf8(TitleScreen()), model, 25, 80), "");
}

// Random streams of the constructs both sides agree on, many seeds, fixed so failures repeat.
std::string RandomStream(std::mt19937& random, int pieces) {
    // Gives 0 to n - 1 by plain remainder. The standard fixes the numbers mt19937 yields, but not
    // those of its distributions, which may differ between libraries.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Must hold ten entries to match pick(10) below. The empty one makes a missing parameter,
    // which means 0.
    static const char* const kSgr[] = {"0", "1", "5", "7", "22", "25", "27", "39", "49", ""};
    std::string s = ESC + "7";  // something saved before any ESC 8
    for (int i = 0; i < pieces; ++i) {
        switch (pick(15)) {
            case 0:
                s += "\r";
                break;
            case 1:
                s += "\n";
                break;
            case 2:
                s += "\b";
                break;
            case 3:
                s += "\t";
                break;
            case 4:
                // Rows run from 0 to 29 and columns from 0 to 89, so zeros and positions off the
                // screen test how both sides clamp.
                s += ESC + "[" + std::to_string(pick(30)) + ";" + std::to_string(pick(90)) + "H";
                break;
            case 5:
                s += ESC + "[" + std::to_string(pick(30)) + "ABCD"[pick(4)];
                break;
            case 6:
                s += ESC + "[" + std::to_string(pick(3)) + "K";
                break;
            case 7:  // not 2J: the model homes the cursor after it, as BBS terminals do
                s += ESC + "[" + std::to_string(pick(2)) + "J";
                break;
            case 8: {
                s += ESC + "[";
                for (int k = pick(3); k >= 0; --k) {
                    const int kind = pick(3);
                    s += kind == 0 ? kSgr[pick(10)]
                                   : std::to_string((kind == 1 ? 30 : 40) + pick(8));
                    if (k > 0) s += ";";
                }
                s += "m";
                break;
            }
            case 9:
                s += ESC + "78"[pick(2)];
                break;
            case 10:
                s += ESC + "[?25" + "hl"[pick(2)];
                break;
            case 11:
                s += "\a";
                break;
            default: {
                const int length = 1 + pick(90);
                for (int k = 0; k < length; ++k) {
                    // Two in three are 0x20 to 0x7E, the rest 0x80 to 0xFF, so no low control byte
                    // or DEL slips into the text.
                    const int ch = pick(3) == 0 ? 0x80 + pick(128) : 0x20 + pick(95);
                    s += static_cast<char>(ch);
                }
            }
        }
    }
    return s;
}

TEST(ConsoleVtermTest, RandomStreamsMatchTheEmulator) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        const std::string bytes = RandomStream(random, 120);
        const std::string differences = Compare(bytes);
        // Ends the test at the first seed that differs.
        ASSERT_EQ(differences, "") << "seed " << seed;
    }
}

}  // namespace
}  // namespace zorvane
