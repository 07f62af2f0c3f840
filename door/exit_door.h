#pragma once
// The single way out of a normal session.
#include <string_view>

#include "session/door.h"
#include "session/program_end.h"

namespace zorvane {

/// Ends the session: "Y" with goodbye texts, "G" with the log-off block, anything else without
/// either. Writes the drop file back (a remote session), closes the port and ends the program
/// (ProgramEnd) with the exit code set through SetExitCode, 0 when none was set. Never returns.
[[noreturn]] void ExitDoor(Door& door, std::string_view mode);

}  // namespace zorvane
