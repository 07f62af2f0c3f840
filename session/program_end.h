#pragma once
// The end of the program from anywhere in the session: the console drawn a last time, the
// caller's last screen seen onto the line, then ProgramEnd thrown to main() with the exit code
// the run has set.
#include "session/door.h"

namespace zorvane {

/// Ends the program with the remembered exit code (0 when none was set). Never returns.
[[noreturn]] void EndProgram(Door& door);

}  // namespace zorvane
