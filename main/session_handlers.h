#pragma once
// Every handler the session calls in the folders above it, installed in one call by whoever
// builds a Door: the door's (door_handlers.h) and the recall, which lives here in main.
#include "session/door.h"

namespace zorvane {

/// Installs the door's handlers and SysopRecall in `door.handlers`.
void InstallSessionHandlers(Door& door);

}  // namespace zorvane
