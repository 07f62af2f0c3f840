#pragma once
// One play of Big-3, Big-4 or Big-5: the entry test and the charge, the picks and their
// confirmation, the drawing, and the outcome (nothing, a NearMatch or the jackpot).
#include "door/door.h"

namespace zorvane {

/// Plays game `n` (3, 4 or 5) with the caller and returns when the play is over; a caller
/// short of time gets the not-enough-time screen instead. A pick or confirmation prompt that
/// times out ends the program through ExitDoor("N"). Failures (the winner file or a
/// prize-status file that cannot be written) raise RuntimeFailure for the main module's trap.
void PlayGame(Door& door, i16 n);

/// The not-enough-time screen ("Notime.Asc" or "NoTime.Ans") and an ENTER pause.
void ShowNoTime(Door& door);

}  // namespace zorvane
