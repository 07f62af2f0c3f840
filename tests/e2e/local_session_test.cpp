// The real binary started by hand as a SysOp does: `zorvane LOCAL` on a terminal asks which
// configuration to use, asks again for a file that is not there, then runs a call on the
// bundled samples from the title to the closing screen and ends with the terminal put back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/local_game.h"
#include "support/pty_session.h"
#include "support/quick_waits.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::SampleFile;

bool AnyRowContains(const test::PtySession& session, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
        if (session.Row(row).find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(LocalSession, AsksForTheConfigurationThenPlaysTheSamplesThroughToDos) {
    TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(ZORVANE_SAMPLES)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file()) dir.Write(name, SampleFile(name));
    }
    test::PtySession session(test::kQuickWaitsBinary, {"LOCAL"}, dir.path(), test::QuickWaits());

    ASSERT_TRUE(session.WaitForRowContaining(1, "Configuration to use:", 5s)) << session.Row(1);
    EXPECT_EQ(session.Row(1).find("Configuration to use:"), 0u);

    session.Type("nosuch.cfg\r");
    ASSERT_TRUE(session.WaitForRowContaining(2, "File not found", 5s)) << session.Row(2);
    ASSERT_TRUE(session.WaitForRowContaining(1, "Configuration to use: ", 5s));
    EXPECT_EQ(session.Row(1).find("nosuch"), std::string::npos)
        << "the prompt line is written afresh: " << session.Row(1);

    session.Type("zorvane.cfg\r");
    ASSERT_TRUE(session.WaitForRowContaining(23, "Would you like instructions? (y/N)", 5s))
        << session.Row(23);
    EXPECT_TRUE(AnyRowContains(session, "T H E   L O T T E R Y   D O O R")) << "the title file";
    EXPECT_NE(session.Row(18).find("1.10 - Rebuilt"), std::string::npos) << session.Row(18);

    session.Type("y");
    ASSERT_TRUE(session.WaitForRowContaining(1, "How to play the Zorvane lottery", 5s));
    ASSERT_TRUE(session.WaitForRowContaining(23, "Press (ENTER) to Continue", 5s));
    EXPECT_TRUE(AnyRowContains(session, "NEARMATCH"));

    session.Type("\r");
    ASSERT_TRUE(session.WaitForRowContaining(15, "Your Selection:", 5s)) << session.Row(15);
    EXPECT_NE(session.Row(2).find("Zorvane 1.10"), std::string::npos) << session.Row(2);
    EXPECT_NE(session.Row(7).find("[3]  Big-3"), std::string::npos) << "the menu file";
    EXPECT_NE(session.Row(17).find("Big-3 Prize:500 bonus minutes"), std::string::npos);
    EXPECT_NE(session.Row(18).find("Big-4 Prize:A month of free access, and a T-shirt"),
              std::string::npos);
    EXPECT_NE(session.Row(20).find("NearMatch Prize:5 minutes of online time"), std::string::npos);
    const int minutesBefore = test::MinutesInSelectionPrompt(session);
    EXPECT_EQ(minutesBefore, 999) << "a local session's minutes";

    // A Big-3 play to its outcome, back at the selection screen with the minutes updated: the
    // charge of 2, a NearMatch's 5 back, and a minute boundary passed meanwhile may take one.
    const test::PlayedGame played = test::PlayBig3(session, "SysOp");
    const bool nearMatch = played.outcome == test::PlayedGame::Outcome::kNearMatch;
    const int expected = minutesBefore - 2 + (nearMatch ? 5 : 0);
    const int minutesAfter = test::MinutesInSelectionPrompt(session);
    EXPECT_TRUE(minutesAfter == expected || minutesAfter == expected - 1)
        << "drawn " << played.drawn << ": " << minutesAfter << " minutes left";
    if (played.outcome == test::PlayedGame::Outcome::kJackpot) {
        EXPECT_NE(session.Row(17).find("Big-3 Prize:Won by SysOp"), std::string::npos);
        EXPECT_TRUE(dir.Exists("big-3.dat"));
    } else {
        EXPECT_FALSE(dir.Exists("big-3.dat"));
    }

    session.Type("e");
    EXPECT_EQ(session.WaitForExit(10s), 0);
    EXPECT_TRUE(AnyRowContains(session, "Thanks for playing Zorvane")) << "the closing file";
    EXPECT_TRUE(AnyRowContains(session, "Returning you to DOS"));
    EXPECT_TRUE(session.TerminalInNormalMode());
    EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
}

}  // namespace
}  // namespace zorvane
