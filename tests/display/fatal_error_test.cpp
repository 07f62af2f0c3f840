// The fatal error report: its banner, its log line and the end of the program.
#include "display/fatal_error.h"

#include <gtest/gtest.h>

#include "display/screen_helpers.h"
#include "platform/console/font.h"
#include "platform/os/exit_status.h"
#include "support/door_fixture.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

TEST(FatalErrorMessage, KnownAndUnknownNumbers) {
    EXPECT_EQ(FatalErrorMessage(53), "File not found");
    EXPECT_EQ(FatalErrorMessage(62), "Input Past End");
    EXPECT_EQ(FatalErrorMessage(76), "Path not found");
    // 8 and -1 have no text of their own and share the fallback.
    EXPECT_EQ(FatalErrorMessage(8), "Undefined error");
    EXPECT_EQ(FatalErrorMessage(-1), "Undefined error");
}

// Numbers are written as a sign position, the digits and a blank. The sign position is blank
// unless the number is negative, so 10 gives " 10 " and -3 gives "-3 ", which explains the double
// blanks and "Line-3".
TEST(FatalErrorLogLine, SignBlankDigitsBlank) {
    const WallTime when{2020, 12, 21, 1, 52, 7};
    EXPECT_EQ(FatalErrorLogLine(53, 10, when),
              "Varnel: ERROR #  53  in Line 10  ON 12-21-2020 AT 01:52:07");
    EXPECT_EQ(FatalErrorLogLine(6, -3, WallTime{2026, 1, 2, 23, 5, 9}),
              "Varnel: ERROR #  6  in Line-3  ON 01-02-2026 AT 23:05:09");
}

// Each test gets its own working directory, where the log file is then found. The order of the
// members matters: inDir is built from dir's path, so dir must come first, and it is destroyed
// last.
class ReportFatalErrorTest : public test::DoorTest {
  protected:
    void SetUp() override { UseRemoteAnsiCaller(); }
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

TEST_F(ReportFatalErrorTest, BannerMessageLogAndEndWithoutTellingTheCaller) {
    clock.SetWallClock(WallTime{2026, 12, 22, 9, 30, 5});
    const int code = RunToEnd([&] { ReportFatalError(door, 53, 10); });
    EXPECT_EQ(code, exitstatus::kRunTimeFailure);
    EXPECT_EQ(Sent(), "") << "nothing goes to the caller";

    ConsoleModel& model = console.Model();
    // Offset 19 is column 20. The 14-character message and two blanks put "Aborting" at column 36,
    // whose attribute is checked below.
    EXPECT_EQ(ConsoleRow(20).substr(19, 31), "File not found  Aborting.......");
    EXPECT_EQ(model.At(20, 20).attr, MakeAttribute(28, 0)) << "message blinks in bright red";
    EXPECT_EQ(model.At(20, 36).attr, 0x0F);
    EXPECT_EQ(model.TakeBells(), 1);

    // Every banner cell is a # in blinking bright white on red where the font has a pixel.
    const std::string word = "ERROR!";
    for (size_t k = 0; k < word.size(); ++k) {
        const auto glyph = BannerGlyph(static_cast<uint8_t>(word[k]));
        for (int r = 0; r < 8; ++r) {
            for (int bit = 0; bit < 8; ++bit) {
                // Letters are 8 cells wide and start at column 20, so the second begins at column
                // 28. The mask 0x80 picks the leftmost pixel when bit is 0.
                const Cell cell = model.At(8 + r, 20 + static_cast<int>(8 * k) + bit);
                const bool set = glyph[r] & (0x80 >> bit);
                EXPECT_EQ(cell.ch, set ? '#' : ' ');
                if (set) {
                    // 207 is 0xCF: the blink bit 0x80, red background 0x40 and bright white 0x0F.
                    EXPECT_EQ(cell.attr, 207);
                }
            }
        }
    }

    EXPECT_EQ(clock.MonotonicMs(), 2000) << "the banner stays two seconds";
    // The clock was set to 09:30:05, so the stamp of 09:30:07 shows that the line is made after
    // the two-second pause.
    EXPECT_EQ(dir.Read("VARNEL.ERR"),
              "Varnel: ERROR #  53  in Line 10  ON 12-22-2026 AT 09:30:07\r\n");
}

TEST_F(ReportFatalErrorTest, BannerIsShownWithTheLocalDisplayOff) {
    door.session.screen.displayOn = 0;
    console.SetShown(false);
    EXPECT_EQ(RunToEnd([&] { ReportFatalError(door, 53, 10); }), exitstatus::kRunTimeFailure);
    // The report itself must turn the display back on, since the lines above switched off both the
    // session's flag and the console.
    EXPECT_TRUE(console.Shown());
    EXPECT_NE(ConsoleRow(20).find("File not found"), std::string::npos);
}

TEST_F(ReportFatalErrorTest, LocalKeyCutsTheWaitShortAndLinesAccumulate) {
    // The key is already waiting when the report starts, so the test clock does not move at all.
    keyboard.Type("q");
    EXPECT_EQ(RunToEnd([&] { ReportFatalError(door, 8, 0); }), exitstatus::kRunTimeFailure);
    EXPECT_EQ(clock.MonotonicMs(), 0);
    EXPECT_EQ(ConsoleRow(20).substr(19, 15), "Undefined error");
    SetExitCode(door, 62);
    EXPECT_EQ(RunToEnd([&] { ReportFatalError(door, 62, -4); }), exitstatus::kRunTimeFailure)
        << "a failure is never reported as the exit of a call";
    const std::string log = dir.Read("VARNEL.ERR");
    // The # stands at offset 14 only if the line opens the file: "Varnel: " takes 8 characters and
    // "ERROR " 6.
    EXPECT_EQ(log.find("#  8  in Line 0 "), 14u);
    // The line break in front shows that the second report was added after the first, not written
    // over it.
    EXPECT_NE(log.find("\r\nVarnel: ERROR #  62  in Line-4  ON "), std::string::npos);
}

}  // namespace
}  // namespace zorvane
