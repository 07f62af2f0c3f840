// The caller's error screen of the main module's trap, its message table, and the SysOp's
// recall key.
#include "main/error_trap.h"

#include <gtest/gtest.h>

#include <string>

#include "display/fatal_error.h"
#include "main/main_screen_fixture.h"

namespace zorvane {
namespace {

class ErrorTrapTest : public test::MainScreenTest {
  protected:
    // Clears the notes first, so that a detail found afterwards comes from this run and not from
    // the case before. The location is 0 and the detail is the same text for each number.
    int Trap(i16 number) {
        door.sysopNotes.clear();
        return RunToEnd([&] { ErrorTrap(door, number, 0, "badusers.lst: empty"); });
    }
};

TEST_F(ErrorTrapTest, CallerIsToldTheNumberAndMessageThenTheFailureIsLogged) {
    struct Case {
        i16 number;
        std::string line;
    };
    // 62 has a message in the table; 15 has none and shows the fallback text.
    for (const Case& c : {Case{62, "Error 62:Input past end of file in Line #0"},
                          Case{15, "Error 15:Unprintable error in Line #0"}}) {
        SCOPED_TRACE(c.number);
        line->ClearSent();
        // Four entries let the screen rows 1 to 3 serve as indexes; entry 0 stays unused.
        std::string atPrompt[4];
        // Must be scheduled before the trap runs, since the trap does not come back until the
        // program ends. The time is relative because the clock keeps running from one case to the
        // next. The rows are copied before ENTER is fed, while the error screen is still up.
        clock.ScheduleAt(clock.MonotonicMs() + 5000, [&] {
            for (int row = 1; row <= 3; ++row) atPrompt[row] = CallerRow(row);
            line->Feed("\r");
        });
        Trap(c.number);
        EXPECT_EQ(test::Trimmed(atPrompt[1]), "An error has occurred within the Zorvane program.");
        EXPECT_EQ(test::Trimmed(atPrompt[2]), c.line);
        // `find` counts from 0 and columns from 1, hence the + 1. The first line has 42 characters
        // and starts at column (80 - 42) / 2 = 19; the second has 37 and starts at 21, the half
        // dropped.
        EXPECT_EQ(atPrompt[2].find(c.line) + 1, (80 - c.line.size()) / 2) << "centred";
        EXPECT_EQ(test::Trimmed(atPrompt[3]), "Please inform the SysOp of this error.");
        // Column 40 falls inside the centred text in both cases.
        EXPECT_EQ(CallerScreen().At(2, 40).attr, 0x0F) << "bright white";
        EXPECT_EQ(line->Unread(), "") << "ENTER was taken by the prompt";
        // The log is not emptied between cases, so the number in the searched text is what ties
        // the entry to this case.
        EXPECT_NE(
            dir.Read("VARNEL.ERR").find("ERROR # " + SignedLogNumber(c.number) + " in Line 0 "),
            std::string::npos);
        EXPECT_NE(SysopNotes().find("badusers.lst: empty"), std::string::npos)
            << "the SysOp's report keeps the detail";
        EXPECT_EQ(Sent().find("Thank you for using"), std::string::npos) << "no orderly exit";
    }
}

TEST_F(ErrorTrapTest, HangUpAtThePromptStillLogsTheFailure) {
    // No ENTER ever comes: the line drops while the prompt is waiting, and the failure must still
    // reach the log.
    clock.ScheduleAt(5000, [&] { line->HangUp(); });
    Trap(53);
    // This entry is worded differently from the one logged after ENTER, with "AT LINE" in capitals
    // and wider gaps, so the search cannot be met by the ordinary entry.
    EXPECT_NE(dir.Read("VARNEL.ERR").find("ERROR #  53  AT LINE  0  ON "), std::string::npos)
        << "the exit logged the failure it cut short";
}

TEST(ErrorText, EveryMessageOfTheTableAndUnprintableForTheRest) {
    // The numbers have gaps, such as 15 and 21 to 23; a number not listed here must give the
    // fallback text.
    const std::pair<i16, std::string_view> table[] = {
        {1, "NEXT without FOR"},
        {2, "Syntax error"},
        {3, "RETURN without GOSUB"},
        {4, "Out of DATA"},
        {5, "Illegal function call"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {8, "Label not defined"},
        {9, "Subscript out of range"},
        {10, "Duplicate definition"},
        {11, "Division by zero"},
        {12, "Illegal in direct mode"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {16, "String formula too complex"},
        {17, "Cannot continue"},
        {18, "Function not defined"},
        {19, "No RESUME"},
        {20, "RESUME without error"},
        {24, "Device timeout"},
        {25, "Device fault"},
        {26, "FOR without NEXT"},
        {27, "Out of paper"},
        {29, "WHILE without WEND"},
        {30, "WEND without WHILE"},
        {33, "Duplicate label"},
        {35, "Subprogram not defined"},
        {37, "Argument-count mismatch"},
        {38, "Array not defined"},
        {40, "Variable required"},
        {50, "FIELD overflow"},
        {51, "Internal error"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {56, "FIELD statement active"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {59, "Bad record length"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {63, "Bad record number"},
        {64, "Bad file name"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {69, "Communication-buffer overflow"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {72, "Disk-media error"},
        {73, "Feature unavailable"},
        {74, "Rename across disks"},
        {75, "Path/File access error"},
        {76, "Path not found"},
    };
    ASSERT_EQ(std::size(table), 54u);
    int listed = 0;
    // The counter is an int because a 16-bit one could not pass INT16_MAX to end the loop.
    // Negative numbers and zero are covered too.
    for (int n = INT16_MIN; n <= INT16_MAX; ++n) {
        const auto number = static_cast<i16>(n);
        std::string_view expected = "Unprintable error";
        for (const auto& [entry, text] : table) {
            if (entry == number) expected = text;
        }
        // Counts numbers, not rows, so a number entered twice in the table would leave the total
        // below 54.
        if (expected != "Unprintable error") ++listed;
        // Stops at the first mismatch instead of reporting up to 65536 of them.
        ASSERT_EQ(ErrorText(number), expected) << number;
    }
    EXPECT_EQ(listed, 54);
}

// Adds nothing to the fixture; it gives the recall key a suite name of its own.
class RecallTest : public test::MainScreenTest {};

TEST_F(RecallTest, SysopRecallTellsTheCallerAndLeavesWithTheGoodbye) {
    EXPECT_EQ(RunToEnd([&] { SysopRecall(door); }), 0);
    EXPECT_EQ(test::Trimmed(CallerRow(1)), "The SysOp has requested that you return to the BBS.");
    EXPECT_NE(Sent().find("Thank you for using"), std::string::npos);
    // The clock has moved by exactly one wait unit: the message stays up for a fixed pause, and no
    // key is needed to go on.
    EXPECT_EQ(clock.MonotonicMs(), WaitUnitsToMs(1));
}

}  // namespace
}  // namespace zorvane
