#pragma once
// Door start-up: constants and starting values, the command line, the configuration file's
// door lines, the drop file, and the caller's line.
#include "display/screen_helpers.h"
#include "session/door.h"

namespace zorvane {

/// Location number of the configuration file's opening and reading in the error log.
inline constexpr i16 kConfigLocation = 10;

/// Starts the door. Returns with the session filled and, for a remote caller, the port open;
/// ends the program itself when the configuration is missing or unusable. The configuration
/// stream is left positioned after the door's lines for the game settings.
void StartDoor(Door& door);

/// Refuses a system older than version 3: the message on the local screen, a 3-second wait
/// and the end of the session. Returns for any newer system.
void CheckSystemVersion(Door& door, SystemVersion version);

/// Reads the configuration file named on the command line into the door's configuration
/// stream and takes its four door lines: the drop-file path (trimmed, upper-cased, with
/// %PCBDRIVE%, %PCBDIR%, %PCBNODE% and %WCNODEID% replaced once each by the environment
/// variable of that name, empty when unset), the BBS's name and the SysOp's two names. Raises 53
/// for a missing file and 62 for a file of fewer than four lines, at the configuration's location.
void ReadDoorConfiguration(Door& door, const std::string& path);

/// `path` with %PCBDRIVE%, %PCBDIR%, %PCBNODE% and %WCNODEID% (in any case) replaced once each,
/// in that order, by the environment variable of that name (empty when unset).
std::string ExpandPlaceholders(std::string path);

/// The last steps of start-up, once the session holds the caller: the first name from the
/// user name when none was given, local mode from a connect speed of "LOCAL", the status line,
/// the tracked cursor from the local console's, and for a remote caller the caller's line.
void SettleSession(Door& door);

}  // namespace zorvane
