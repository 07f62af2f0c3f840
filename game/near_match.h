#pragma once
// The minutes the games take and give: the charge of a try and the NearMatch award, both
// kept in the session's running balance gameMinutes.
#include "session/door.h"

namespace zorvane {

/// Adds `minutes` (negative: gives minutes) to gameMinutes, held at the bounds of its 16-bit
/// range instead of wrapping round, so huge settings can never turn a charge into a gift.
void AddGameMinutes(DoorSession& session, int minutes);

/// Clears the screen, tells the caller the NearMatch prize of game `n` (3, 4 or 5) was won and
/// gives NearMatchPrize minutes (also when it is 0). The caller's ENTER pause follows elsewhere.
void AwardNearMatch(Door& door, i16 n);

}  // namespace zorvane
