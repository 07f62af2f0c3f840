#pragma once
// The door's part of the session's handlers: the carrier-loss event's and the ready-made
// pauses screen files end with.
#include "session/door.h"

namespace zorvane {

/// Installs OnCarrierLost, PressEnter and PressEnterOrExit in `door.handlers`.
void InstallDoorHandlers(Door& door);

}  // namespace zorvane
