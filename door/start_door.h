#pragma once
// Door start-up: constants and starting values, the command line, the configuration file's
// door lines, the drop file, and the caller's line.
#include "door/door.h"

namespace zorvane {

/// Location number of the configuration file's opening and reading in the error log.
inline constexpr i16 kConfigLocation = 10;

/// Starts the door. Returns with the session filled and, for a remote caller, the port open;
/// ends the program itself when the configuration is missing or unusable. The configuration
/// stream is left positioned after the door's lines for the game settings.
void StartDoor(Door& door);

/// Reads the configuration file named on the command line into the door's configuration
/// stream and takes its four door lines. Raises 53 for a missing file and 62 for a file of
/// fewer than four lines, at the configuration's location.
void ReadDoorConfiguration(Door& door, const std::string& path);

}  // namespace zorvane
