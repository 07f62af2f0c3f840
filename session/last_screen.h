#pragma once
// The door's last bytes reach the caller before it exits: a BBS that relays the door's output
// may stop relaying the moment the door's process ends, and the closing screen would be lost.
#include "session/door.h"

namespace zorvane {

/// How long the end waits at most for the line to take the last screen.
inline constexpr int kLastScreenWaitMs = 2000;

/// Waits, at most kLastScreenWaitMs, until the caller's line has taken what was sent. Where
/// the line cannot tell (a pty: what its reader has not read shows in no queue the door can
/// see) and the caller's terminal answers cursor requests, one more request goes out and its
/// answer, which the terminal sends only once it has everything before it, ends the wait.
/// Returns at once on a hang-up, and when no line is open.
void SeeLastScreenTaken(Door& door);

}  // namespace zorvane
