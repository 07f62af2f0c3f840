// Two nodes of one BBS play the same Big-3 at the same moment in the real program, sharing the
// door's directory: both draws match (scripted through the test build's draws), both callers
// are released from the drawing's ENTER prompt together, and only one of them wins the jackpot.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/drop_file_samples.h"
#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::CallerLine;
using test::RemoteSession;

// Races two door processes for one prize and checks that a single claim is recorded. Each node is
// first played to the prompt before its drawing and left waiting there, so that both can be
// released back to back. The test then serves the two sessions in turn until each screen shows an
// outcome, and works out from the screens who won. That result is held against the shared files
// big-3.dat and winners.txt, and finally against the selection screen of both nodes.
constexpr auto kFirstScreenLimit = 15s;
constexpr auto kStepLimit = 10s;
constexpr char kSorry[] = "Sorry, the jackpot was won by another caller moments ago.";

// From the title to the drawing's ENTER prompt with the picks 1 2 3.
void PlayUpToTheDrawing(RemoteSession& node) {
    ASSERT_TRUE(node.WaitForCallerRow(23, "Would you like instructions?", kFirstScreenLimit))
        << node.CallerScreenText();
    node.CallerTypes("n");
    ASSERT_TRUE(node.WaitForCallerRow(15, "Your Selection:", kStepLimit))
        << node.CallerScreenText();
    node.CallerTypes("3");
    for (int pick = 1; pick <= 3; ++pick) {
        // Pick 1 is asked for on row 10, pick 2 on row 11 and pick 3 on row 12.
        ASSERT_TRUE(node.WaitForCallerRow(9 + pick, "Please enter Pick #" + std::to_string(pick),
                                          kStepLimit))
            << node.CallerScreenText();
        node.CallerTypes(std::to_string(pick));
    }
    ASSERT_TRUE(node.WaitForCallerRow(15, "Are these correct? (Y/n)", kStepLimit))
        << node.CallerScreenText();
    node.CallerTypes("y");
    ASSERT_TRUE(node.WaitForCallerRow(12, "Press (ENTER) to Continue", kStepLimit))
        << node.CallerScreenText();
}

enum class Outcome { kPending, kWon, kToldTooLate };

// Reads the result from the caller's screen as it stands, so it must be asked before the caller
// types on and the text is gone. A screen with neither text counts as pending, which includes a
// drawing still in progress.
Outcome OutcomeOf(const RemoteSession& node) {
    if (node.CallerRow(1).find("Congratulations, ") != std::string::npos) return Outcome::kWon;
    if (node.CallerRow(18).find(kSorry) != std::string::npos) return Outcome::kToldTooLate;
    return Outcome::kPending;
}

std::string Trimmed(const std::string& row) {
    const size_t first = row.find_first_not_of(' ');
    // A blank row has no first character to cut from; substr would throw for that position.
    if (first == std::string::npos) return "";
    // For "  AB 12  " the first letter is at 2 and the last at 6, so 6 - 2 + 1 = 5 characters are
    // kept, with the inner space.
    return row.substr(first, row.find_last_not_of(' ') - first + 1);
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(SharedJackpot, TwoNodesDrawingTheJackpotAtOnceGiveOneWinner) {
    TempDir dir;
    test::PlaceSamples(dir, "node1/DOOR.SYS");
    const std::string doorSys = test::RemoteCallerDoorSys();
    dir.Write("node1/DOOR.SYS", doorSys);
    dir.Write("node2/DOOR.SYS",
              test::WithLine(test::WithLine(doorSys, 4, "3"), 10, "Bo Berg"));  // node, name
    dir.Write("node2.cfg", test::WithLine(dir.Read("zorvane.cfg"), 1, "node2/DOOR.SYS"));
    // These must equal the picks typed in PlayUpToTheDrawing, or neither caller would hit the
    // jackpot.
    dir.Write("draws", "123");  // each node's first three draws
    test::DoorStart start;
    start.binary = ZORVANE_SCRIPTED_DRAWS_BINARY;
    start.environment["ZORVANE_TEST_DRAWS"] = dir.PathOf("draws");

    RemoteSession ann(dir, CallerLine::kSocket, start);
    // A failed ASSERT inside the helper leaves only the helper; this macro makes the test stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(PlayUpToTheDrawing(ann));
    start.configuration = "node2.cfg";
    RemoteSession bo(dir, CallerLine::kSocket, start);
    ASSERT_NO_FATAL_FAILURE(PlayUpToTheDrawing(bo));
    // Makes sure that the prize is still open while both nodes wait; otherwise the later claim
    // would be no race.
    ASSERT_FALSE(dir.Exists("big-3.dat"));

    // Both callers go on at once: their draws and claims run side by side.
    ann.CallerTypes("\r");
    bo.CallerTypes("\r");
    const auto until = std::chrono::steady_clock::now() + 20s;
    // Each session gets 50 ms in turn, so the output of both is read while the other is still
    // drawing. The common deadline keeps a stuck node from holding the test for ever.
    while ((OutcomeOf(ann) == Outcome::kPending || OutcomeOf(bo) == Outcome::kPending) &&
           std::chrono::steady_clock::now() < until) {
        ann.WaitUntil([&] { return OutcomeOf(ann) != Outcome::kPending; }, 50ms);
        bo.WaitUntil([&] { return OutcomeOf(bo) != Outcome::kPending; }, 50ms);
    }
    const Outcome annOutcome = OutcomeOf(ann);
    const Outcome boOutcome = OutcomeOf(bo);
    ASSERT_NE(annOutcome, Outcome::kPending) << ann.CallerScreenText();
    ASSERT_NE(boOutcome, Outcome::kPending) << bo.CallerScreenText();
    // Neither is pending at this point, so different outcomes can only mean one winner and one
    // caller who was too late.
    ASSERT_NE(annOutcome, boOutcome) << "one winner, one caller told";

    RemoteSession& winner = annOutcome == Outcome::kWon ? ann : bo;
    RemoteSession& late = annOutcome == Outcome::kWon ? bo : ann;
    const std::string winnerName = annOutcome == Outcome::kWon ? "Ann Lindqvist" : "Bo Berg";
    EXPECT_TRUE(late.WaitForCallerRow(23, "Press (ENTER) to Continue", kStepLimit))
        << late.CallerScreenText();
    // Searches everything the caller was sent, not just the present screen, so a message shown
    // twice or a claim code that was wiped again would be noticed. The ENTER prompt awaited above
    // marks the end of that output.
    EXPECT_EQ(Count(late.CallerReceived(), kSorry), 1u);
    EXPECT_EQ(late.CallerReceived().find("Prize Claim Code"), std::string::npos);
    ASSERT_TRUE(winner.WaitForCallerRow(23, "Press (ENTER) to Continue", kStepLimit))
        << winner.CallerScreenText();
    const std::string shownCode = Trimmed(winner.CallerRow(16));

    // Compared as a whole: a second record, or the other caller's name, would fail.
    EXPECT_EQ(dir.Read("big-3.dat"), "Won by |" + winnerName + "|\r\n");
    const std::string notices = dir.Read("winners.txt");
    EXPECT_EQ(Count(notices, "WINNER NOTIFICATION"), 1u) << notices;
    EXPECT_EQ(Count(notices, "Prize Claim Code:"), 1u) << notices;
    // The line end is part of the search, so the code in the notice must match the one on the
    // screen in full and not just begin with it.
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
