#pragma once
// Plays the door as a SysOp at the keyboard of a local session: a real binary on a pty, its
// screen read back through libvterm. Each step waits for what the screen must show first and
// fails the test with the screen when it does not come.
#include <string>

#include "support/pty_session.h"

namespace zorvane::test {

/// How a play of Big-3 ended, read from the screen.
struct PlayedGame {
    enum class Outcome { kJackpot, kNearMatch, kNoWin };
    std::string drawn;  ///< the three digits drawn, as shown on row 15
    Outcome outcome = Outcome::kNoWin;
};

/// The whole screen as text, one row per line, for failure messages.
std::string ScreenText(const PtySession& session);

/// True when some row of the screen contains `text`.
bool ScreenContains(const PtySession& session, const std::string& text);

/// The minutes in the selection prompt on row 15 ("(997 minutes left) Your Selection:"), or -1
/// when the prompt is not shown.
int MinutesInSelectionPrompt(const PtySession& session);

/// Waits for the selection prompt; returns whether it came.
bool WaitForSelectionPrompt(PtySession& session);

/// From the selection prompt: chooses Big-3, answers a letter at the first pick (which must be
/// asked again), picks 1 2 3, confirms with "y", passes the drawing's ENTER prompt, reads the
/// drawn digits and the outcome screen, passes its ENTER prompt and waits for the selection
/// prompt again. `firstName` is the caller's, as the outcome screen greets them. Records test
/// failures with the screen when a step does not show.
PlayedGame PlayBig3(PtySession& session, const std::string& firstName);

}  // namespace zorvane::test
