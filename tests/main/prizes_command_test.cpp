// `zorvane prizes` through the real binary in a door's folder: the three games as a call would
// see them, the winners file as UTF-8, reopening a won game, and a reopening that races a real
// node claiming the same jackpot.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/os/exit_status.h"
#include "support/drop_file_samples.h"
#include "support/program_run.h"
#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::Printed;

Printed Prizes(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {ZORVANE_BINARY, "prizes"});
    return test::RunProgram(dir.path(), args);
}

// A new line is allowed because it ends each printed line. The loop reads unsigned char on
// purpose: where char is signed, a UTF-8 byte such as 0xE2 would be negative, fall below 0x20 and
// count as a control byte.
bool HoldsControlBytes(const std::string& text) {
    for (unsigned char ch : text) {
        if ((ch < 0x20 && ch != '\n') || ch == 0x7F) return true;
    }
    return false;
}

TEST(PrizesCommand, ShowsEachGameAsACallWouldSeeIt) {
    TempDir dir;
    test::PlaceSamples(dir, "door.sys");
    const Printed open = Prizes(dir, {});
    EXPECT_EQ(open.exitCode, 0) << open.err;
    EXPECT_EQ(open.out,
              "Big-3  open: prize \"500 bonus minutes\" (from zorvane.cfg)\n"
              "Big-4  open: prize \"A month of free access, and a T-shirt\" (from zorvane.cfg)\n"
              "Big-5  open: prize \"Lifetime membership\" (from zorvane.cfg)\n");

    // A win, a prize set by file, and a configuration that gives Big-5 no prize; a name with a
    // terminal's escape sequence in it.
    dir.Write("BIG-3.DAT", "Won by |Ann \x1b]0;owned\x07Lindqvist|\r\n");
    // A status file without a "Won by" record holds a prize text. It takes the place of the
    // configured prize and the game stays open.
    dir.Write("big-4.dat", "A mug\r\n");
    dir.Write("other.cfg", test::WithLine(dir.Read("zorvane.cfg"), 9, "none"));
    const Printed mixed = Prizes(dir, {"other.cfg"});
    EXPECT_EQ(mixed.exitCode, 0) << mixed.err;
    EXPECT_FALSE(HoldsControlBytes(mixed.out)) << mixed.out;
    EXPECT_NE(
        mixed.out.find("Big-3  won by Ann \u2190]0;owned\u2022Lindqvist; prize \"500 bonus "
                       "minutes\" (from other.cfg); zorvane prizes --reopen 3 opens it again"),
        std::string::npos)
        << mixed.out;
    EXPECT_NE(mixed.out.find("Big-4  open: prize \"A mug\" (from big-4.dat)"), std::string::npos)
        << mixed.out;
    EXPECT_NE(mixed.out.find("Big-5  closed: no prize (NONE in other.cfg)"), std::string::npos)
        << mixed.out;
}

TEST(PrizesCommand, PrintsTheWinnersFileAsUtf8) {
    TempDir dir;
    test::PlaceSamples(dir, "door.sys");
    // A winners file that does not exist yet is an ordinary state before the first jackpot, so the
    // exit code is 0.
    const Printed none = Prizes(dir, {"--winners"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "No jackpot has been won yet: winners.txt does not exist.\n");

    // The file is in the DOS character set: 0xC4 is a horizontal line (U+2500) and 0x9B the cent
    // sign (U+00A2), and each CR LF comes out as one new line. The literal is split before the 5,
    // or the compiler would read it as a further digit of the \x9B escape.
    dir.Write("winners.txt", std::string(3, '\xC4') +
                                 "\r\nUser ANN has won prize:\x9B"
                                 "5\r\n");
    const Printed some = Prizes(dir, {"--winners"});
    EXPECT_EQ(some.exitCode, 0) << some.err;
    EXPECT_EQ(some.out, "\u2500\u2500\u2500\nUser ANN has won prize:\u00A25\n");
}

TEST(PrizesCommand, ReopensAWonGameAndLeavesAnOpenOneAlone) {
    TempDir dir;
    test::PlaceSamples(dir, "door.sys");
    dir.Write("big-4.dat", "Won by |Bo Berg|\r\n");
    dir.Write("big-5.dat", "A mug\r\n");
    const Printed reopened = Prizes(dir, {"--reopen", "4"});
    EXPECT_EQ(reopened.exitCode, 0) << reopened.err;
    EXPECT_NE(reopened.out.find("Big-4 is open again (it was won by Bo Berg"), std::string::npos)
        << reopened.out;
    // Reopening removes the whole status file. With no file the game counts as open with the
    // configured prize, as the first run of ShowsEachGameAsACallWouldSeeIt prints it.
    EXPECT_FALSE(dir.Exists("big-4.dat"));

    // Big-5 has a status file too, but it sets a prize and names no winner. It must survive byte
    // for byte, or the prize set there would be lost.
    const Printed open = Prizes(dir, {"--reopen", "5"});
    EXPECT_EQ(open.exitCode, 0);
    EXPECT_EQ(open.out, "Big-5 is not won: nothing to reopen.\n");
    EXPECT_EQ(dir.Read("big-5.dat"), "A mug\r\n");
}

// One command line that must fail: `says` is a part of the message expected on standard error,
// while standard output has to stay empty.
struct Refusal {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
};

TEST(PrizesCommand, RefusesWhatItCannotDo) {
    const Refusal refusals[] = {
        {{"--reopen", "7"}, exitstatus::kUsage, "usage: zorvane prizes"},
        {{"--reopen"}, exitstatus::kUsage, "usage: zorvane prizes"},
        {{"--winners", "--reopen", "3"}, exitstatus::kUsage, "usage: zorvane prizes"},
        {{"--bogus"}, exitstatus::kUsage, "usage: zorvane prizes"},
        {{"missing.cfg"}, exitstatus::kConfiguration, "missing.cfg: No such file or directory"},
        {{"short.cfg"}, exitstatus::kConfiguration, "short.cfg"},
    };
    for (const Refusal& refusal : refusals) {
        TempDir dir;
        // Five lines end after the charge per try, before the near-match minutes, the prizes and
        // the winners file. Every case gets this file, though only the last one names it.
        dir.Write("short.cfg", "door.sys\r\nBBS\r\nSam\r\nSysop\r\n2\r\n");
        const Printed run = Prizes(dir, refusal.args);
        EXPECT_EQ(run.exitCode, refusal.exitCode) << refusal.args[0];
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(refusal.says), std::string::npos) << run.err;
    }
    // Without a configuration the winners file is unknown.
    TempDir empty;
    // The winners file's name is itself a line of the configuration, so --winners cannot fall back
    // on a default name here.
    const Printed winners = Prizes(empty, {"--winners"});
    EXPECT_EQ(winners.exitCode, exitstatus::kConfiguration);
    EXPECT_NE(winners.err.find("no configuration"), std::string::npos) << winners.err;
}

// A node draws the jackpot of a game that another caller won meanwhile, while the SysOp
// reopens that game: whichever takes the lock first, the caller's screen, the prize-status
// file and the winners file tell one story.
TEST(PrizesCommand, ReopeningRacingARealNodesClaimGivesOneOutcome) {
    TempDir dir;
    test::PlaceSamples(dir, "DOOR.SYS");
    dir.Write("DOOR.SYS", test::RemoteCallerDoorSys());
    // The scripted binary draws these digits. They equal the picks 1 2 3 typed below, so the node
    // is sure to try for the jackpot.
    dir.Write("draws", "123");
    test::DoorStart start;
    start.binary = ZORVANE_SCRIPTED_DRAWS_BINARY;
    start.environment["ZORVANE_TEST_DRAWS"] = dir.PathOf("draws");
    test::RemoteSession node(dir, test::CallerLine::kSocket, start);
    ASSERT_TRUE(node.WaitForCallerRow(23, "Would you like instructions?", 15s))
        << node.CallerScreenText();
    node.CallerTypes("n");
    ASSERT_TRUE(node.WaitForCallerRow(15, "Your Selection:", 10s)) << node.CallerScreenText();
    node.CallerTypes("3");
    for (int pick = 1; pick <= 3; ++pick) {
        ASSERT_TRUE(
            node.WaitForCallerRow(9 + pick, "Please enter Pick #" + std::to_string(pick), 10s))
            << node.CallerScreenText();
        node.CallerTypes(std::to_string(pick));
    }
    ASSERT_TRUE(node.WaitForCallerRow(15, "Are these correct? (Y/n)", 10s));
    node.CallerTypes("y");
    ASSERT_TRUE(node.WaitForCallerRow(12, "Press (ENTER) to Continue", 10s));

    // Written only now, with the node waiting for ENTER: the game was still open when the caller
    // chose it and made the picks.
    dir.Write("big-3.dat", "Won by |Someone Else|\r\n");
    // The race starts here: ENTER goes out and the reopening starts without waiting for the node's
    // drawing.
    node.CallerTypes("\r");
    const Printed reopen = Prizes(dir, {"--reopen", "3"});
    EXPECT_EQ(reopen.exitCode, 0) << reopen.err;
    // This holds in either order, because a node that finds another winner's record must leave it
    // in place for the reopening to report and remove.
    EXPECT_NE(reopen.out.find("it was won by Someone Else"), std::string::npos) << reopen.out;
    ASSERT_TRUE(node.WaitUntil(
        [&] {
            return node.CallerRow(1).find("Congratulations, ") != std::string::npos ||
                   node.CallerRow(18).find("won by another caller") != std::string::npos;
        },
        20s))
        << node.CallerScreenText();
    // The record is made before the claim screen shows, and the reopening has ended: both
    // files are final now.
    if (node.CallerRow(1).find("Congratulations, ") != std::string::npos) {
        // The reopening came first: it removed the other caller's record, and the node then found
        // the game open and wrote its own.
        EXPECT_EQ(dir.Read("big-3.dat").substr(0, 8), "Won by |");
        EXPECT_NE(dir.Read("winners.txt").find("WINNER NOTIFICATION"), std::string::npos);
    } else {
        // The node came first and found the game taken, so it recorded no win. The reopening then
        // removed the other caller's record, which leaves neither file.
        EXPECT_FALSE(dir.Exists("big-3.dat"));
        EXPECT_FALSE(dir.Exists("winners.txt"));
    }
}

}  // namespace
}  // namespace zorvane
