/*
 * Draws first, because nothing after the throw would run.
 */
#include "session/program_end.h"

#include "platform/os/failure.h"

namespace zorvane {

void EndProgram(Door& door) {
    door.io.console.Present();
    throw ProgramEnd{door.exitCode.value_or(0)};
}

}  // namespace zorvane
