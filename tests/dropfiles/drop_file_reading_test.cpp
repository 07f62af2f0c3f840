// What every drop-file reader shares: the existence check with its local error screen, the
// lines of a file, the conversions of a line to a field and back, and the location a failure
// is reported with.
#include "dropfiles/drop_file_reading.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "platform/os/exit_status.h"
#include "platform/os/failure.h"
#include "support/door_fixture.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

// Covers the shared helpers at two levels. CheckDropFileExists is run to the program's end through
// RunToEnd, and its effects are read from the fake console, the fake clock and VARNEL.ERR. The
// line and number helpers need no door: they are called directly, and their failures are caught as
// RuntimeFailure with location 0, meaning no place is known yet. AtLocation joins the two levels
// by giving such a failure the location of the step around it.
class DropFileReadingTest : public test::DoorTest {
  protected:
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

TEST_F(DropFileReadingTest, PresentFileReturnsAtOnceWithoutTouchingTheScreen) {
    // Written in lower case and asked for in upper case, so the check has to find the file
    // whatever its case.
    dir.Write("door.sys", "COM1:\r\n");
    // Text already on the screen makes any clearing visible.
    console.Write("left over");
    CheckDropFileExists(door, dir.PathOf("DOOR.SYS"), droploc::kDoorSys);
    EXPECT_EQ(ConsoleRow(1).substr(0, 9), "left over");
    EXPECT_EQ(clock.MonotonicMs(), 0);
    EXPECT_EQ(console.Model().TakeBells(), 0);
}

// What the screen held while the error was still showing. By the time RunToEnd returns, the fatal
// error banner has followed, so a callback on the fake clock has to take this copy.
struct MissingScreen {
    std::string row1;
    std::string row19;
    Cell firstCell;
    int bells = 0;
};

TEST_F(DropFileReadingTest, MissingFileShowsTheLocalErrorAndAKeyEndsTheWaitEarly) {
    // The line is open, so an empty Sent() at the end means the error was kept from the caller,
    // and not merely that there was no line to send it on.
    OpenLine();
    console.Write("left over");
    MissingScreen during;
    // One second in, which is before the key at 1500 ms and so still within the wait.
    clock.ScheduleAt(1000, [&] {
        during.row1 = ConsoleRow(1);
        during.row19 = ConsoleRow(19);
        // Column 20 is the first letter of the message, after the 19 blanks that row 19 starts
        // with.
        during.firstCell = console.Model().At(19, 20);
        during.bells = console.Model().TakeBells();
    });
    clock.ScheduleAt(1500, [&] { keyboard.Type("x"); });
    EXPECT_EQ(
        RunToEnd([&] { CheckDropFileExists(door, dir.PathOf("DOOR.SYS"), droploc::kDoorSys); }),
        exitstatus::kDropFile);
    EXPECT_EQ(during.row1, std::string(80, ' ')) << "the screen was cleared";
    EXPECT_EQ(during.row19,
              std::string(19, ' ') + "Error reading System File!!" + std::string(34, ' '));
    EXPECT_EQ(during.firstCell.ch, 'E');
    EXPECT_EQ(during.firstCell.attr, 12) << "bright red on black";
    EXPECT_EQ(during.bells, 1);
    // 1.5 s until the key, then the fatal error banner's own 2 s.
    EXPECT_EQ(clock.MonotonicMs(), 3500);
    // The seconds agree with the time waited, fraction dropped: 3500 ms gives 12:00:03 here, and
    // 6000 ms gives 12:00:06 in the next test.
    EXPECT_EQ(dir.Read("VARNEL.ERR"),
              "Varnel: ERROR #  53  in Line 30  ON 12-22-2026 AT 12:00:03\r\n");
    EXPECT_EQ(Sent(), "") << "the caller sees nothing of it";
}

TEST_F(DropFileReadingTest, MissingFileWithoutAKeyWaitsFourSecondsAndNamesTheLocation) {
    EXPECT_EQ(RunToEnd([&] {
                  // Neither the file nor the NODE7 directory exists; a missing directory is
                  // reported as error 53 just like a missing file.
                  CheckDropFileExists(door, dir.PathOf("NODE7/CALLINFO.BBS"), droploc::kCallInfo);
              }),
              exitstatus::kDropFile);
    EXPECT_EQ(clock.MonotonicMs(), 4000 + 2000);
    EXPECT_EQ(dir.Read("VARNEL.ERR"),
              "Varnel: ERROR #  53  in Line 20  ON 12-22-2026 AT 12:00:06\r\n");
}

TEST_F(DropFileReadingTest, FileThatExistsButCannotBeReadFailsAtTheReadersLocation) {
    // Writing a file below DOOR.SYS makes DOOR.SYS a directory, so the path is there but has no
    // text to read. The failure is then 75, not the 53 of an absent file.
    dir.Write("DOOR.SYS/inside", "a directory where the drop file should be");
    door.session.bbs.dropFilePath = dir.PathOf("DOOR.SYS");
    try {
        ReadDoorSys(door);
        // Without this the test would pass silently when nothing is thrown, as the checks stand
        // only in the handler.
        ADD_FAILURE() << "no failure raised";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.number, 75);
        EXPECT_EQ(failure.location, droploc::kDoorSys);
    }
}

// A drop file that is there but cannot be opened: the report gives the system's reason, on the
// banner and in the diagnostic line, and the path as it stands on disk, though start-up hands
// the check the configured path upper-cased. The error number stays 53.
struct UnreadableCase {
    std::string name;
    std::function<void(const TempDir&)> make;  // leaves door.sys unreadable
    // The C library's own wording for the error, so these texts hold only where the library words
    // it this way.
    std::string reason;
    bool unprivileged;  // root opens any file, so the permission case runs as nobody
};

class UnreadableDropFile : public DropFileReadingTest,
                           public testing::WithParamInterface<UnreadableCase> {
  protected:
    // Runs the check on the upper-cased path; keeps what the SysOp was told in "told".
    int CheckAndKeepReport() {
        // The whole path is upper-cased, the temporary directory's part included, so every
        // component has to be matched to its spelling on disk.
        std::string upper = dir.PathOf("door.sys");
        // std::toupper is undefined for negative values, which a plain char above 127 can be,
        // hence the step through unsigned char.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const int code = RunToEnd([&] { CheckDropFileExists(door, upper, droploc::kDoorSys); });
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before it is read back. The bar marks where the banner row begins, which lets the test
        // pin the reason to column 20.
        std::ofstream(dir.PathOf("told"), std::ios::binary)
            << SysopNotes() << "|" << ConsoleRow(20);
        return code;
    }
};

TEST_P(UnreadableDropFile, IsReportedWithTheSystemsReasonAndThePathOnDisk) {
    const UnreadableCase& c = GetParam();
    c.make(dir);
    if (c.unprivileged) {
        // The check runs with this directory as its working directory and leaves VARNEL.ERR and
        // "told" in it, so the unprivileged account needs the right to write here.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        ASSERT_EQ(test::RunUnprivileged([&] { return CheckAndKeepReport(); }),
                  exitstatus::kDropFile);
    } else {
        ASSERT_EQ(CheckAndKeepReport(), exitstatus::kDropFile);
    }
    const std::string told = dir.Read("told");
    // The newline closes the match right after the lower-case name, so the upper-case path the
    // check was given would not pass.
    EXPECT_NE(
        told.find("error 53 (" + c.reason + ") at location 30: " + dir.PathOf("door.sys") + "\n"),
        std::string::npos)
        << told;
    EXPECT_EQ(told.find("File not found"), std::string::npos) << told;
    EXPECT_NE(told.find("|" + std::string(19, ' ') + c.reason + "  Aborting......."),
              std::string::npos)
        << "the banner's message: " << told;
    const std::string log = dir.Read("VARNEL.ERR");
    // The fixed text before the location is 29 characters long. The comparison stops after the
    // location, which leaves the date and time out of it.
    EXPECT_EQ(log.substr(0, 29), "Varnel: ERROR #  53  in Line ") << log;
    EXPECT_EQ(log.substr(29, 4), "30  ") << log;
}

INSTANTIATE_TEST_SUITE_P(Reasons, UnreadableDropFile,
                         testing::Values(UnreadableCase{"PermissionDenied",
                                                        [](const TempDir& d) {
                                                            d.Write("door.sys", "COM1:\r\n");
                                                            ::chmod(d.PathOf("door.sys").c_str(),
                                                                    0);
                                                        },
                                                        "Permission denied", true},
                                         UnreadableCase{"SymbolicLinkLoop",
                                                        [](const TempDir& d) {
                                                            // The link points at itself, so following it never
                                                            // reaches a file.
                                                            std::filesystem::create_symlink(
                                                                "door.sys", d.PathOf("door.sys"));
                                                        },
                                                        "Too many levels of symbolic links", false},
                                         UnreadableCase{"DanglingLink",
                                                        [](const TempDir& d) {
                                                            // The link is there but its target is not. A test
                                                            // that follows links would call the file absent, yet
                                                            // the report must give the system's reason and not
                                                            // "File not found".
                                                            std::filesystem::create_symlink(
                                                                "gone.sys", d.PathOf("door.sys"));
                                                        },
                                                        "No such file or directory", false}),
                         [](const testing::TestParamInfo<UnreadableCase>& info) {
                             return info.param.name;
                         });

// The counterpart of the dangling link: with no directory entry at all the wording is "File not
// found", and the path is given as it was asked for.
TEST_F(DropFileReadingTest, AbsentFileIsStillFileNotFound) {
    EXPECT_EQ(RunToEnd([&] { CheckDropFileExists(door, dir.PathOf("DOOR.SYS"), 30); }),
              exitstatus::kDropFile);
    const std::string told = SysopNotes();
    EXPECT_NE(told.find("error 53 (File not found) at location 30: " + dir.PathOf("DOOR.SYS")),
              std::string::npos)
        << told;
    // Column 20 again; the message, two blanks and "Aborting......." make up the 31 characters
    // compared.
    EXPECT_EQ(ConsoleRow(20).substr(19, 31), "File not found  Aborting.......");
}

// The lines a reader cannot do without: present with text, the file may stop after them;
// missing, or holding only blanks, zero bytes or control bytes, the file is no account (62).
TEST(RequireAccountLines, AsksTextOfEveryLineNamedAndNothingOfTheRest) {
    constexpr AccountLine kRequired[] = {{1, "the port"}, {3, "the caller's name"}};
    struct Case {
        std::vector<std::string> lines;
        bool account;
    } cases[] = {
        {{"COM1:", "", "Ann"}, true},
        {{"COM1:", "x", "\x8e"}, true},  // a code page letter is text
        {{"COM1:", "x"}, false},
        {{}, false},
        {{"COM1:", "x", ""}, false},
        {{"COM1:", "x", std::string(3, '\0')}, false},
        {{"COM1:", "x", "\x01\x02\t\x7f"}, false},
        {{" ", "x", "Ann"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lines));
        try {
            RequireAccountLines("DOOR.SYS", DropLines(c.lines), kRequired);
            // Reached only when nothing was thrown, so each row is judged either here or in the
            // handler, never in both.
            EXPECT_TRUE(c.account) << "refused nothing";
        } catch (const RuntimeFailure& failure) {
            EXPECT_FALSE(c.account) << failure.detail;
            EXPECT_EQ(failure.number, 62);
            EXPECT_EQ(failure.location, 0);
        }
    }
}

struct LinesCase {
    std::string name;
    std::string bytes;
    int count;
    bool trimmed;
    std::vector<std::string> expected;
};

class ReadDropLinesTable : public testing::TestWithParam<LinesCase> {};

TEST_P(ReadDropLinesTable, ReadsNumberedLines) {
    const LinesCase& c = GetParam();
    TempDir dir;
    dir.Write("drop.txt", c.bytes);
    const DropLines lines = ReadDropLines(dir.PathOf("DROP.TXT"), c.count, c.trimmed);
    // Has to be an ASSERT: the loop below indexes expected by the count of lines read, and a
    // longer result would run past its end.
    ASSERT_EQ(lines.Count(), static_cast<int>(c.expected.size()));
    for (int n = 1; n <= lines.Count(); ++n) EXPECT_EQ(lines[n], c.expected[n - 1]) << n;
    // Both ends give an empty string and not an error, so a reader may ask for a line the file
    // does not have.
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[lines.Count() + 1], "") << "a line beyond the end is empty";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadDropLinesTable,
    testing::Values(
        LinesCase{"CrLf", "COM1:\r\n 2400 \r\n\r\nAnn\r\n", 52, true, {"COM1:", "2400", "", "Ann"}},
        LinesCase{"LfOnly", "COM1:\n 2400 \n\nAnn\n", 52, true, {"COM1:", "2400", "", "Ann"}},
        LinesCase{"LastLineWithoutEnd", "a\r\nb", 52, true, {"a", "b"}},
        LinesCase{"Untrimmed", "  COM1: \r\nAnn  \r\n", 52, false, {"  COM1: ", "Ann  "}},
        LinesCase{"TabsAreNoBlanks", "\tAnn\t\r\n", 52, true, {"\tAnn\t"}},
        LinesCase{"StopsAtTheCount", "1\r\n2\r\n3\r\n4\r\n", 2, true, {"1", "2"}},
        LinesCase{"EndOfFileMarkEndsTheText",
                  "1\r\n2\r\n\x1a"
                  "3\r\n",
                  52,
                  true,
                  {"1", "2"}},
        LinesCase{"Empty", "", 52, true, {}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

TEST(ReadDropLines, MissingFileRaisesFileNotFoundWithoutAPlace) {
    TempDir dir;
    try {
        ReadDropLines(dir.PathOf("DOOR.SYS"), 52);
        ADD_FAILURE() << "no failure raised";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.number, 53);
        EXPECT_EQ(failure.location, 0) << "the reader's trap names the place";
    }
}

// A number that does not fit the field: nullopt.
struct NumberCase {
    std::string line;
    // Both widths are tried on the same line, since a number may fit one and not the other:
    // "32768" overflows 16 bits and is an ordinary value in 32.
    std::optional<i16> value16;
    std::optional<i32> value32;
};

// Converts `line` and checks the value, or Overflow (6) when `expected` is empty; the
// reader's trap, not the conversion, names the place.
template <typename Convert, typename Int>
void ExpectConversion(Convert convert, const std::string& line, std::optional<Int> expected) {
    try {
        const Int value = convert(line);
        // When an overflow was due, expected is empty and differs from any value, so a conversion
        // that wrongly succeeds is caught here.
        EXPECT_EQ(expected, std::optional<Int>(value)) << "Overflow was due when empty";
    } catch (const RuntimeFailure& failure) {
        EXPECT_FALSE(expected) << "failure " << failure.number << " where a value was due";
        EXPECT_EQ(failure.number, 6) << "Overflow";
        EXPECT_EQ(failure.location, 0);
    }
}

class DropNumberTable : public testing::TestWithParam<NumberCase> {};

TEST_P(DropNumberTable, IsTheLeadingNumberRoundedOrOverflowWhenItDoesNotFit) {
    ExpectConversion(DropNumber16, GetParam().line, GetParam().value16);
    ExpectConversion(DropNumber32, GetParam().line, GetParam().value32);
}

// Converts to an empty optional of either width, so one name serves both columns of the table.
constexpr std::nullopt_t kOverflows = std::nullopt;

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text after the number is ignored
// and a line without a leading number is 0. The 400 nines are beyond the range of a double as
// well, and must still end in Overflow.
INSTANTIATE_TEST_SUITE_P(
    Lines, DropNumberTable,
    testing::Values(NumberCase{"45", 45, 45}, NumberCase{" 7", 7, 7}, NumberCase{"-12", -12, -12},
                    NumberCase{"45.6", 46, 46}, NumberCase{"2.5", 2, 2}, NumberCase{"3.5", 4, 4},
                    NumberCase{"12 minutes", 12, 12}, NumberCase{"COM2", 0, 0},
                    NumberCase{"", 0, 0}, NumberCase{"32767", 32767, 32767},
                    NumberCase{"-32768", -32768, -32768}, NumberCase{"32768", kOverflows, 32768},
                    NumberCase{"-99999", kOverflows, -99999},
                    NumberCase{"2147483647", kOverflows, 2147483647},
                    NumberCase{"3000000000", kOverflows, kOverflows},
                    NumberCase{"-3000000000", kOverflows, kOverflows},
                    NumberCase{std::string(400, '9'), kOverflows, kOverflows}));

// True is -1 in both directions: a flag of 1 or -2 is not zero, yet it is written as "N".
TEST(DropConversions, YesNoIsACapitalYAlone) {
    EXPECT_EQ(DropYesNo("Y"), -1);
    for (const char* no : {"y", "N", "YES", "", " Y", "1"}) EXPECT_EQ(DropYesNo(no), 0) << no;
    EXPECT_EQ(YesNoText(-1), "Y");
    for (i16 flag : {0, 1, -2}) EXPECT_EQ(YesNoText(flag), "N") << flag;
}

TEST(DropConversions, NumbersAreWrittenAsPlainDigits) {
    EXPECT_EQ(DecimalText(0), "0");
    EXPECT_EQ(DecimalText(45), "45");
    EXPECT_EQ(DecimalText(-3), "-3");
    EXPECT_EQ(DecimalText(2147483647), "2147483647");
}

// Hours times 60 plus minutes, so "11:48" is 11 * 60 + 48 = 708. In "9:05" the first two
// characters are "9:", which read as 9, and 9 * 60 + 5 = 545.
TEST(DropConversions, LogonMinuteIsTheFirstTwoAndTheLastTwoCharacters) {
    EXPECT_EQ(LogonMinuteOf("11:48"), 708);
    EXPECT_EQ(LogonMinuteOf("00:00"), 0);
    EXPECT_EQ(LogonMinuteOf("23:59"), 1439);
    EXPECT_EQ(LogonMinuteOf("9:05"), 545) << "\"9:\" gives 9";
    EXPECT_EQ(LogonMinuteOf(""), 0);
}

TEST_F(DropFileReadingTest, LogonNowTakesHoursAndMinutesOfTheWallClock) {
    // The 59 seconds are dropped, not rounded up, so the minute stays 3. The hour keeps its
    // leading zero in the text.
    clock.SetWallClock({2026, 12, 22, 7, 3, 59});
    LogonNow(door);
    EXPECT_EQ(door.session.account.logonTime, "07:03");
    EXPECT_EQ(door.session.account.logonMinute, 7 * 60 + 3);
}

TEST(AtLocation, GivesAPlacelessFailureTheStepsLocationAndKeepsAnOtherOne) {
    // Returns the location the failure carried when it came out, or -1 if none was thrown, which
    // no expected value matches.
    auto locationOf = [](int16_t raisedAt) {
        try {
            AtLocation(droploc::kUserInfo, [&] { RaiseFailure(62, raisedAt); });
        } catch (const RuntimeFailure& failure) {
            EXPECT_EQ(failure.number, 62);
            return static_cast<int>(failure.location);
        }
        return -1;
    };
    EXPECT_EQ(locationOf(0), 75);
    // A failure already given a place by an inner step keeps it, so the outer step does not hide
    // where it arose.
    EXPECT_EQ(locationOf(60), 60);
    // A step that raises nothing must run exactly once, and AtLocation then simply returns.
    int steps = 0;
    AtLocation(droploc::kUserInfo, [&] { ++steps; });
    EXPECT_EQ(steps, 1);
}

}  // namespace
}  // namespace zorvane
