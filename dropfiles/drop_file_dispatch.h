#pragma once
// The choice of drop-file reader from the drop file's name.
#include <string_view>

#include "session/door.h"

namespace zorvane {

/// The kind of drop file a path names, decided from its end alone without regard to letter
/// case (see ReadDropFile), or dropkind::kNone when it names none of the formats.
i16 DropFileKindOf(std::string_view dropFilePath);

/// Reads the caller's account from the drop file named by dropFilePath (in the case the
/// configuration gives it) with the one reader its name calls for; USERINFO.DAT reads the
/// DOOR.SYS of the same directory first, GTUSER.BBS takes the port and node from configuration
/// lines 5 and 6.
/// DOOR32.SYS is tried after the other nine, so no name they take changes hands.
/// A name that matches no format shows the configuration error on the local console for 3
/// seconds and ends the program with nothing written back.
void ReadDropFile(Door& door);

}  // namespace zorvane
