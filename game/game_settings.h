#pragma once
// The game settings the configuration file carries after the door's own lines.
#include "door/door.h"

namespace zorvane {

/// Reads the charge per try, the NearMatch prize, the prize texts and the winner file from
/// the configuration stream (they arrive with the games; nothing is read yet).
void ReadGameSettings(Door& door);

}  // namespace zorvane
