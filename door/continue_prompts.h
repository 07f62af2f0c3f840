#pragma once
// The two ready-made pauses on row 23: "Press (ENTER) to Continue" and its "or (E) to Exit"
// form, centred in colour for an ANSI caller and indented plain text for the others.
#include "session/door.h"

namespace zorvane {

/// Waits for ENTER; up to 80 characters typed before it are taken silently (left in
/// `lastKeys`). An ANSI caller's prompt line is wiped afterwards and the tracked cursor put back.
void PressEnter(Door& door);

/// Waits for one key: ENTER leaves "" in `lastKeys`, any printable key leaves that key (not
/// shown). An ANSI caller's prompt line is wiped afterwards and the tracked cursor put back.
void PressEnterOrExit(Door& door);

}  // namespace zorvane
