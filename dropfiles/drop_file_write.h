#pragma once
// Writing the caller's account back in the format it was read from.
#include "session/door.h"

namespace zorvane {

/// Writes the drop file back with the writer of `dropFileKind`. Returns false for a kind that
/// has no writer entry (nothing is written); GTUSER.BBS, DOOR32.SYS and kind 5 have an entry that
/// writes nothing. A writer that fails ends the program through the fatal error report.
bool WriteDropFile(Door& door);

}  // namespace zorvane
