#include "door/exit_door.h"

#include "platform/failure.h"

namespace zorvane {

void ExitDoor(Door& door, std::string_view /*mode*/) {
    if (door.session.localMode == 0) door.io.port.PortClose();
    EndProgram(door);
}

void EndProgram(Door& door) {
    door.io.console.Present();
    throw ProgramEnd{door.exitCode.value_or(0)};
}

}  // namespace zorvane
