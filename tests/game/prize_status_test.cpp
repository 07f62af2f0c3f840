// The prize-status files as the SysOp's tools read them, and reopening a won game under the
// claim's lock, raced by real processes claiming the same jackpot.
#include "game/prize_status.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/files/files.h"
#include "support/failure_number.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

struct StatusCase {
    const char* content;  // big-3.dat, or null for no file
    std::optional<std::string> status;
    bool reopened;
};

class PrizeStatusFile : public ::testing::TestWithParam<StatusCase> {};

TEST_P(PrizeStatusFile, ReadsAndReopensAsTheDoorReadsIt) {
    const StatusCase& c = GetParam();
    TempDir dir;
    test::ScopedWorkingDirectory inDir(dir.path());
    if (c.content) dir.Write("BIG-3.DAT", c.content);
    EXPECT_EQ(ReadPrizeStatus(3), c.status);
    const ReopenOutcome outcome = ReopenWonGame(3);
    EXPECT_EQ(outcome.reopened, c.reopened);
    // Only a won game's file goes; every other file stays byte for byte.
    EXPECT_EQ(dir.Exists("BIG-3.DAT"), c.content != nullptr && !c.reopened);
    if (c.content && !c.reopened) {
        EXPECT_EQ(dir.Read("BIG-3.DAT"), c.content);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrizeStatusFile,
    ::testing::Values(StatusCase{nullptr, std::nullopt, false},
                      StatusCase{"Won by |Ann Lindqvist|\r\n", "Won by |Ann Lindqvist|", true},
                      StatusCase{"old prize\r\nWon by |Bo|\r\n\r\n", "Won by |Bo|", true},
                      StatusCase{"Won by |Berg, Bo|\r\n", "Bo|", false},  // the comma splits
                      StatusCase{"\"Won by |Berg, Bo|\"\r\n", "Won by |Berg, Bo|", true},
                      StatusCase{"A T-shirt\r\n", "A T-shirt", false},
                      StatusCase{"\r\n\r\n", std::nullopt, false},  // emptied: reopened already
                      StatusCase{"won by |Ann|\r\n", "won by |Ann|", false}));  // case counts

TEST(PrizeStatusFile, AnEmptyFileIsInputPastEndAndStays) {
    TempDir dir;
    test::ScopedWorkingDirectory inDir(dir.path());
    dir.Write("big-4.dat", "");
    EXPECT_EQ(test::FailureNumber([] { ReadPrizeStatus(4); }), 62);
    EXPECT_FALSE(ReopenWonGame(4).reopened);
    EXPECT_TRUE(dir.Exists("big-4.dat"));
}

// A claim as a node makes it: under the lock, a game whose file says "Won by" is not claimed
// again; otherwise the winner is noted and the file closes the game.
bool ClaimAsANodeDoes(const std::string& name) {
    bool claimed = false;
    UpdateFileLocked("big-3.dat", [&](const std::string& content) -> std::optional<std::string> {
        if (content.find("Won by") != std::string::npos) return std::nullopt;
        AppendBlock("winners.txt", name + "\r\n");
        claimed = true;
        return "Won by |" + name + "|\r\n";
    });
    return claimed;
}

TEST(PrizeStatusFile, ReopeningWhileANodeClaimsGivesOneWholeOutcome) {
    TempDir dir;
    test::ScopedWorkingDirectory inDir(dir.path());
    int claims = 0;
    int reopenedBeforeTheClaim = 0;
    for (int round = 0; round < 40; ++round) {
        dir.Write("big-3.dat", "Won by |Ann|\r\n");
        dir.Write("winners.txt", "");
        const pid_t node = fork();
        if (node == 0) _exit(ClaimAsANodeDoes("Bo") ? 1 : 0);
        const test::Printed reopen =
            test::RunProgram(dir.path(), {ZORVANE_BINARY, "prizes", "--reopen", "3"});
        int status = 0;
        ASSERT_EQ(waitpid(node, &status, 0), node);
        const bool claimed = WEXITSTATUS(status) == 1;
        EXPECT_EQ(reopen.exitCode, 0) << reopen.err;
        if (claimed) {
            // The reopening came first: the node found the game open and closed it again.
            ++claims;
            EXPECT_EQ(dir.Read("big-3.dat"), "Won by |Bo|\r\n");
            EXPECT_EQ(dir.Read("winners.txt"), "Bo\r\n");
            if (reopen.out.find("it was won by Ann") != std::string::npos) ++reopenedBeforeTheClaim;
        } else {
            // The claim came first and found Ann's win; the reopening then removed it.
            EXPECT_FALSE(dir.Exists("big-3.dat")) << dir.Read("big-3.dat");
            EXPECT_EQ(dir.Read("winners.txt"), "");
            EXPECT_NE(reopen.out.find("it was won by Ann"), std::string::npos) << reopen.out;
        }
        for (const std::string& name : dir.List()) {
            EXPECT_EQ(name.find(".zv"), std::string::npos) << "a temporary copy left: " << name;
        }
    }
    EXPECT_EQ(reopenedBeforeTheClaim, claims);
}

}  // namespace
}  // namespace zorvane
