// Whole local calls through the main sequence, on the SysOp's terminal: the title question's
// answers, and a lock-out list that cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "main/run_door.h"
#include "main/session_handlers.h"
#include "support/caller_screen.h"
#include "support/local_door_fixture.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

using test::Trimmed;

// The first four lines come before the game settings; then follow the charge of 2 minutes, the
// NearMatch prize of 5 minutes, the three jackpot prizes and the winners file.
constexpr std::string_view kWholeConfiguration =
    "door.sys\r\nThe Board\r\nSam\r\nSysop\r\n2\r\n5\r\nA radio\r\nA bicycle\r\nA car\r\n"
    "winners.txt\r\n";

// Runs RunDoor from the configuration question to the end of the call. A test writes its files and
// schedules its keys and snapshots first, then calls Run(), which plays them out on the fixture's
// clock.
class WholeCall : public test::LocalDoorTest {
  protected:
    void SetUp() override {
        LocalDoorTest::SetUp();
        dir.Write("zorvane.cfg", kWholeConfiguration);
        dir.Write("Instruct.Ans", "\r\nPick your digits.\r\n");
        dir.Write("CLOSING.ans", "Come back soon\r\n");
        // The terminal's other end reads what the console draws, so the console never waits
        // on a full pty.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        // Empties the pty every 250 ms for the first 400 seconds of the clock. The descriptor is
        // non-blocking, so the inner loop ends as soon as nothing is left to read; a call that
        // runs longer than 400 seconds would no longer be drained.
        for (int ms = 250; ms <= 400000; ms += 250) {
            clock.ScheduleAt(ms, [this] {
                char buffer[4096];
                while (read(master, buffer, sizeof buffer) > 0) {
                }
            });
        }
        keyboard.Type("zorvane.cfg\r");  // the SysOp names the configuration
    }
    /// The SysOp presses `keys` `seconds` into the call.
    void TypeAt(int seconds, std::string keys) {
        // The callback owns its copy of the keys, since it runs long after this function has
        // returned.
        clock.ScheduleAt(seconds * 1000, [this, k = std::move(keys)] { keyboard.Type(k); });
    }
    std::string Row(int row) const { return console->Model().RowText(row); }
    /// The console's row `row` as it stands `seconds` into the call.
    void SnapshotAt(int seconds, int row, std::string& into) {
        // `into` is held by reference, so the caller's string has to live until Run() returns.
        clock.ScheduleAt(seconds * 1000, [this, row, &into] { into = Row(row); });
    }
    int Run() {
        // The door is looked up when the call starts, which lets a test replace it beforehand.
        return RunToEnd([&] { RunDoor(*door); });
    }

    TempDir dir;
    // Declared after `dir` because it needs its path, and destroyed before it. The door finds its
    // files by bare name through this directory.
    test::ScopedWorkingDirectory inDir{dir.path()};
};

struct TitleAnswer {
    const char* key;
    bool instructions;
};

class TitleAnswers : public WholeCall, public testing::WithParamInterface<TitleAnswer> {};

// At 15 seconds row 1 belongs either to the instructions or to the selection screen. The ENTER at
// 20 seconds suits both paths: it ends the instructions, or the selection prompt merely asks
// again, so E at 30 seconds closes the call either way.
TEST_P(TitleAnswers, OnlyYAsksForTheInstructions) {
    TypeAt(10, GetParam().key);
    std::string firstRow;
    SnapshotAt(15, 1, firstRow);
    TypeAt(20, "\r");  // ENTER after the instructions, or at the selection prompt
    TypeAt(30, "e");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Trimmed(firstRow) == "How to play the Zorvane lottery", GetParam().instructions)
        << firstRow;
    EXPECT_EQ(Trimmed(Row(18)), "Come back soon") << "E at the selection prompt closed the call";
}

INSTANTIATE_TEST_SUITE_P(Keys, TitleAnswers,
                         testing::Values(TitleAnswer{"y", true}, TitleAnswer{"Y", true},
                                         TitleAnswer{"n", false}, TitleAnswer{"\r", false},
                                         TitleAnswer{"x", false}));

// An empty list differs from an absent one: the other calls here run without the file and raise no
// error, while an empty file fails at its first read with error 62.
TEST_F(WholeCall, EmptyLockoutListEndsTheCallOnTheErrorScreen) {
    dir.Write("badusers.lst", "");
    std::string rows[4];
    // Taken one second before the ENTER that leaves the error screen.
    for (int row = 1; row <= 3; ++row) SnapshotAt(10, row, rows[row]);
    TypeAt(11, "\r");
    testing::internal::CaptureStderr();
    Run();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Trimmed(rows[1]), "An error has occurred within the Zorvane program.");
    EXPECT_EQ(Trimmed(rows[2]), "Error 62:Input past end of file in Line #0");
    EXPECT_EQ(Trimmed(rows[3]), "Please inform the SysOp of this error.");
    EXPECT_NE(dir.Read("VARNEL.ERR").find("ERROR #  62  in Line 0  ON "), std::string::npos);
}

// The title question is still answered at 10 seconds, so the failure comes only once the prize
// status files are read for the selection screen.
TEST_F(WholeCall, EmptyPrizeStatusFileEndsTheCallOnTheErrorScreenBeforeTheSelection) {
    dir.Write("Big-5.dat", "");
    TypeAt(10, "n");
    std::string row2;
    SnapshotAt(15, 2, row2);
    TypeAt(20, "\r");
    testing::internal::CaptureStderr();
    Run();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Trimmed(row2), "Error 62:Input past end of file in Line #0");
    EXPECT_NE(dir.Read("VARNEL.ERR").find("ERROR #  62  in Line 0  ON "), std::string::npos);
}

// A kernel without getrandom() (or a sandbox that forbids it).
ssize_t NoGetrandom(void*, size_t, unsigned) {
    // Fails the way the system call does, with -1 and the reason in errno.
    errno = ENOSYS;
    return -1;
}

TEST_F(WholeCall, DrawingWithoutAnyRandomSourceEndsOnTheErrorScreenAndIsLogged) {
    // The second path names a file that was never created, so the fallback source fails as well as
    // getrandom().
    OsRandom noSource(&NoGetrandom, dir.PathOf("no-urandom"));
    // Takes the place of the fixture's door, so the session handlers have to be installed again.
    // Keyboard and console stay the same, and the configuration name typed in SetUp() still
    // reaches this door.
    door = std::make_unique<Door>(Platform{clock, port, *console, keyboard, noSource}, "LOCAL");
    InstallSessionHandlers(*door);
    TypeAt(10, "n");     // no instructions
    TypeAt(15, "3");     // Big-3
    TypeAt(20, "123y");  // the picks, confirmed
    TypeAt(25, "\r");    // the drawing's ENTER prompt
    std::string rows[4];
    for (int row = 1; row <= 3; ++row) SnapshotAt(40, row, rows[row]);
    TypeAt(45, "\r");
    Run();
    std::string report;
    for (const std::string& note : door->sysopNotes) report += note + "\n";
    EXPECT_EQ(Trimmed(rows[1]), "An error has occurred within the Zorvane program.");
    EXPECT_EQ(Trimmed(rows[2]), "Error 57:Device I/O error in Line #0");
    EXPECT_NE(dir.Read("VARNEL.ERR").find("ERROR #  57  in Line 0  ON "), std::string::npos);
    EXPECT_NE(report.find("getrandom: "), std::string::npos) << report;
    // A drawing that failed must not record a winner.
    EXPECT_FALSE(dir.Exists("winners.txt"));
}

// The match is on the second entry and in small letters, so the list is read past its first line
// and letter case is ignored.
TEST_F(WholeCall, ListedSysopIsTurnedAwayBeforeTheTitle) {
    dir.Write("BADUSERS.LST", "Joe Example\r\nsysop\r\n");
    std::string row11;
    SnapshotAt(10, 11, row11);
    TypeAt(11, "\r");
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(row11.find("You have been Locked Out of this door."), std::string::npos) << row11;
    for (int row = 1; row <= 23; ++row) {
        EXPECT_EQ(Row(row).find("instructions"), std::string::npos) << "no title: " << Row(row);
    }
}

}  // namespace
}  // namespace zorvane
