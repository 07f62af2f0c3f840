/*
 * Fills the Door's handler table: InstallDoorHandlers runs first, then recall is set.
 */
#include "main/session_handlers.h"

#include "door/door_handlers.h"
#include "main/error_trap.h"

namespace zorvane {

void InstallSessionHandlers(Door& door) {
    InstallDoorHandlers(door);
    door.handlers.recall = SysopRecall;
}

}  // namespace zorvane
