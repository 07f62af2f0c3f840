#pragma once
// The game settings the configuration file carries after the door's own lines, and the
// prize-status files big-3.dat, big-4.dat and big-5.dat.
#include "door/door.h"

namespace zorvane {

/// Reads the charge per try, the NearMatch prize, the three prize texts and the winner file
/// from the configuration stream into the door's game settings, then closes the stream. A
/// command line of exactly LOCAL first asks the SysOp which configuration file to use.
/// Failures (a short file 62, no configuration 52, a number out of range 6) are raised as
/// RuntimeFailure for the main module's trap.
void ReadGameSettings(Door& door);

/// Lets each existing prize-status file override its game's prize text: the last item in the
/// file wins. An existing but empty file raises 62.
void LoadPrizeStatus(Door& door);

}  // namespace zorvane
