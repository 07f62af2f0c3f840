#pragma once
// One play of Big-3, Big-4 or Big-5: the entry test and the charge, the picks and their
// confirmation, the drawing, and the outcome (nothing, a NearMatch or the jackpot).
#include <string_view>

#include "session/door.h"

namespace zorvane {

/// Whether a game with this prize text can be played: not won ("Won by" at the front, exact
/// case) and not without prize (exactly "^No Prize^").
bool GamePlayable(std::string_view prizeText);

/// Plays game `n` (3, 4 or 5) with the caller and returns when the play is over. The prize
/// status is read again first: a game another node's caller has won since the selection
/// screen was drawn returns at once, nothing charged. A caller short of time gets the
/// not-enough-time screen instead. A pick or confirmation prompt that times out ends the
/// program through ExitDoor("N"). Failures (the winner file or a prize-status file that cannot
/// be read or written) raise RuntimeFailure for the main module's trap.
void PlayGame(Door& door, i16 n);

/// The not-enough-time screen ("Notime.Asc" or "NoTime.Ans") and an ENTER pause.
void ShowNoTime(Door& door);

}  // namespace zorvane
