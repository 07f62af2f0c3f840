#pragma once
// The main module's screens and loop, in the order a call meets them.
#include "door/door.h"

namespace zorvane {

/// Turns away a caller named in the lock-out list (the list arrives with the game screens).
void CheckLockout(Door& door);

/// Shows the title screen and asks whether the caller wants instructions; the answer is left
/// in lastKeys (the title screen arrives with the game screens).
void ShowTitle(Door& door);

/// Shows the instructions (they arrive with the game screens).
void ShowInstructions(Door& door);

/// The selection screen and its loop. Every way out ends in ExitDoor; until the games arrive
/// the loop ends the session at once with the goodbye texts. Never returns.
[[noreturn]] void SelectionLoop(Door& door);

}  // namespace zorvane
