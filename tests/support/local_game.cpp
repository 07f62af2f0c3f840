/*
 * Drives one play of Big-3 by typing keys and matching text on fixed screen rows. In these
 * functions the emulated screen changes only inside the session's waits, so a row is looked at
 * after a wait has read the output in. PlayBig3 picks 1 2 3, and the digits it then reads from the
 * drawing decide which outcome text it expects.
 */
#include "support/local_game.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>

namespace zorvane::test {
namespace {

using namespace std::chrono_literals;

// The three drawn digits as the drawing shows them on row 15: " 1 2 3".
bool ReadDrawnDigits(const PtySession& session, std::string& digits) {
    // The blank after the third digit is part of the match, so a row showing one or two digits
    // does not count yet and `digits` stays as it was. A row with " 4 0 7 " gives "407".
    static const std::regex kDrawn(" ([0-9]) ([0-9]) ([0-9]) ");
    std::smatch match;
    const std::string row = session.Row(15);
    if (!std::regex_search(row, match, kDrawn)) return false;
    digits = match.str(1) + match.str(2) + match.str(3);
    return true;
}

}  // namespace

std::string ScreenText(const PtySession& session) {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += session.Row(row) + "\n";
    return text;
}

bool ScreenContains(const PtySession& session, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
        if (session.Row(row).find(text) != std::string::npos) return true;
    }
    return false;
}

int MinutesInSelectionPrompt(const PtySession& session) {
    static const std::regex kPrompt("\\(([0-9]+) minutes? left\\) Your Selection:");
    std::smatch match;
    const std::string row = session.Row(15);
    // Zero minutes is a valid reading, so absence has to be -1, and WaitForSelectionPrompt tests
    // for >= 0. The optional "s" lets "(1 minute left)" match too.
    if (!std::regex_search(row, match, kPrompt)) return -1;
    return std::stoi(match.str(1));
}

bool WaitForSelectionPrompt(PtySession& session) {
    return session.WaitUntil([&] { return MinutesInSelectionPrompt(session) >= 0; }, 10s);
}

PlayedGame PlayBig3(PtySession& session, const std::string& firstName) {
    PlayedGame played;
    session.Type("3");
    EXPECT_TRUE(session.WaitForRowContaining(2, "BIG-3", 5s)) << ScreenText(session);
    EXPECT_TRUE(session.WaitForRowContaining(10, "Please enter Pick #1:", 5s))
        << ScreenText(session);

    session.Type("x");  // not a digit: the same pick is asked again
    // The condition never holds, so this simply reads output for 300 ms. Without it the checks
    // below would see the screen from before the "x" and pass whatever the door did with it.
    session.WaitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(session.Row(10).find("Please enter Pick #1:") != std::string::npos);
    EXPECT_EQ(session.Row(11).find("Pick #2"), std::string::npos) << ScreenText(session);

    session.Type("1");
    EXPECT_TRUE(session.WaitForRowContaining(11, "Please enter Pick #2:", 5s))
        << ScreenText(session);
    session.Type("2");
    EXPECT_TRUE(session.WaitForRowContaining(12, "Please enter Pick #3:", 5s))
        << ScreenText(session);
    session.Type("3");
    EXPECT_TRUE(session.WaitForRowContaining(14, "Your Big-3 Selections:1 2 3", 5s))
        << ScreenText(session);
    EXPECT_TRUE(session.WaitForRowContaining(15, "Are these correct? (Y/n)", 5s))
        << ScreenText(session);
    session.Type("y");

    EXPECT_TRUE(session.WaitForRowContaining(8, "Your Numbers", 5s)) << ScreenText(session);
    EXPECT_NE(session.Row(9).find("1 2 3"), std::string::npos) << ScreenText(session);
    EXPECT_TRUE(session.WaitForRowContaining(14, "Winning Numbers", 5s)) << ScreenText(session);
    EXPECT_TRUE(session.WaitForRowContaining(12, "Press (ENTER) to Continue", 5s))
        << ScreenText(session);
    session.Type("\r");
    // Row 12 held the ENTER prompt until now, so the new text there shows that the key was taken.
    EXPECT_TRUE(session.WaitForRowContaining(12, "Winning Numbers are Being Selected", 5s))
        << ScreenText(session);

    // One digit a second after a two-second pause; the last one stays a second.
    EXPECT_TRUE(session.WaitUntil([&] { return ReadDrawnDigits(session, played.drawn); }, 10s))
        << ScreenText(session);

    // The picks are 1 2 3, so "123" is the jackpot. Two neighbouring digits in place make a near
    // match: "124" by its first two, "523" by its last two. "153" has the first and last right but
    // stays kNoWin.
    if (played.drawn == "123") {
        played.outcome = PlayedGame::Outcome::kJackpot;
        EXPECT_TRUE(session.WaitForRowContaining(1, "Congratulations, " + firstName, 5s))
            << ScreenText(session);
    } else if (played.drawn.substr(0, 2) == "12" || played.drawn.substr(1) == "23") {
        played.outcome = PlayedGame::Outcome::kNearMatch;
        EXPECT_TRUE(session.WaitForRowContaining(
            1, firstName + ", you have just won 5 minutes of online time", 5s))
            << ScreenText(session);
        EXPECT_TRUE(
            session.WaitForRowContaining(2, "for correctly guessing 2 of the Big-3 numbers!", 1s))
            << ScreenText(session);
    }
    // This prompt closes all the outcomes; for kNoWin it is the only thing checked on the outcome
    // screen.
    EXPECT_TRUE(session.WaitForRowContaining(23, "Press (ENTER) to Continue", 5s))
        << ScreenText(session);
    session.Type("\r");
    EXPECT_TRUE(WaitForSelectionPrompt(session)) << ScreenText(session);
    return played;
}

}  // namespace zorvane::test
