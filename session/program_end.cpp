#include "session/program_end.h"

#include "platform/os/failure.h"
#include "session/last_screen.h"

namespace zorvane {

void EndProgram(Door& door) {
    door.io.console.Present();
    SeeLastScreenTaken(door);
    throw ProgramEnd{door.exitCode.value_or(0)};
}

}  // namespace zorvane
