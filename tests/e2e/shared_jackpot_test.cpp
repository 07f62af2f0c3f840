// Two nodes of one BBS play the same Big-3 at the same moment in the real program, sharing the
// door's directory: both draws match (scripted through the test build's draws), both callers
// are released from the drawing's ENTER prompt together, and only one of them wins the jackpot.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/caller_screen.h"
#include "support/drop_file_samples.h"
#include "support/occurrences.h"
#include "support/remote_plays.h"
#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/session_limits.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::CallerLine;
using test::kFirstScreenLimit;
using test::kStepLimit;
using test::Occurrences;
using test::PlayUpToTheDrawing;
using test::RemoteSession;
using test::Trimmed;

constexpr char kSorry[] = "Sorry, the jackpot was won by another caller moments ago.";

enum class NodeOutcome { kPending, kWon, kToldTooLate };

NodeOutcome OutcomeOf(const RemoteSession& node) {
    if (node.CallerRow(1).find("Congratulations, ") != std::string::npos) return NodeOutcome::kWon;
    if (node.CallerRow(18).find(kSorry) != std::string::npos) return NodeOutcome::kToldTooLate;
    return NodeOutcome::kPending;
}

TEST(SharedJackpot, TwoNodesDrawingTheJackpotAtOnceGiveOneWinner) {
    TempDir dir;
    test::PlaceSamples(dir, "node1/DOOR.SYS");
    const std::string doorSys = test::RemoteCallerDoorSys();
    dir.Write("node1/DOOR.SYS", doorSys);
    dir.Write("node2/DOOR.SYS",
              test::WithLine(test::WithLine(doorSys, 4, "3"), 10, "Bo Berg"));  // node, name
    dir.Write("node2.cfg", test::WithLine(dir.Read("zorvane.cfg"), 1, "node2/DOOR.SYS"));
    dir.Write("draws", "123");  // each node's first three draws
    test::DoorStart start;
    start.binary = ZORVANE_SCRIPTED_DRAWS_BINARY;
    start.environment["ZORVANE_TEST_DRAWS"] = dir.PathOf("draws");

    RemoteSession ann(dir, CallerLine::kSocket, start);
    ASSERT_NO_FATAL_FAILURE(PlayUpToTheDrawing(ann));
    start.configuration = "node2.cfg";
    RemoteSession bo(dir, CallerLine::kSocket, start);
    ASSERT_NO_FATAL_FAILURE(PlayUpToTheDrawing(bo));
    ASSERT_FALSE(dir.Exists("big-3.dat"));

    // Both callers go on at once: their draws and claims run side by side.
    ann.CallerTypes("\r");
    bo.CallerTypes("\r");
    const auto until = std::chrono::steady_clock::now() + 20s;
    while ((OutcomeOf(ann) == NodeOutcome::kPending || OutcomeOf(bo) == NodeOutcome::kPending) &&
           std::chrono::steady_clock::now() < until) {
        ann.WaitUntil([&] { return OutcomeOf(ann) != NodeOutcome::kPending; }, 50ms);
        bo.WaitUntil([&] { return OutcomeOf(bo) != NodeOutcome::kPending; }, 50ms);
    }
    const NodeOutcome annOutcome = OutcomeOf(ann);
    const NodeOutcome boOutcome = OutcomeOf(bo);
    ASSERT_NE(annOutcome, NodeOutcome::kPending) << ann.CallerScreenText();
    ASSERT_NE(boOutcome, NodeOutcome::kPending) << bo.CallerScreenText();
    ASSERT_NE(annOutcome, boOutcome) << "one winner, one caller told";

    RemoteSession& winner = annOutcome == NodeOutcome::kWon ? ann : bo;
    RemoteSession& late = annOutcome == NodeOutcome::kWon ? bo : ann;
    const std::string winnerName = annOutcome == NodeOutcome::kWon ? "Ann Lindqvist" : "Bo Berg";
    EXPECT_TRUE(late.WaitForCallerRow(23, "Press (ENTER) to Continue", kStepLimit))
        << late.CallerScreenText();
    EXPECT_EQ(Occurrences(late.CallerReceived(), kSorry), 1u);
    EXPECT_EQ(late.CallerReceived().find("Prize Claim Code"), std::string::npos);
    ASSERT_TRUE(winner.WaitForCallerRow(23, "Press (ENTER) to Continue", kStepLimit))
        << winner.CallerScreenText();
    const std::string shownCode = Trimmed(winner.CallerRow(16));

    EXPECT_EQ(dir.Read("big-3.dat"), "Won by |" + winnerName + "|\r\n");
    const std::string notices = dir.Read("winners.txt");
    EXPECT_EQ(Occurrences(notices, "WINNER NOTIFICATION"), 1u) << notices;
    EXPECT_EQ(Occurrences(notices, "Prize Claim Code:"), 1u) << notices;
    EXPECT_NE(notices.find("Prize Claim Code:" + shownCode + "\r\n"), std::string::npos)
        << "the winner's code: " << shownCode;
    EXPECT_NE(notices.find("Playing Big-3"), std::string::npos) << notices;

    // Back at the selection screen both see the game won, by the same caller.
    for (RemoteSession* node : {&winner, &late}) {
        node->CallerTypes("\r");
        EXPECT_TRUE(node->WaitForCallerRow(17, "Big-3 Prize:Won by " + winnerName, kStepLimit))
            << node->CallerScreenText();
    }
}

}  // namespace
}  // namespace zorvane
