/*
 * Fills three handler slots in the Door, through which the session can reach these door functions.
 */
#include "door/door_handlers.h"

#include "door/continue_prompts.h"
#include "door/session_checks.h"

namespace zorvane {

void InstallDoorHandlers(Door& door) {
    door.handlers.carrierLost = OnCarrierLost;
    door.handlers.pressEnter = PressEnter;
    door.handlers.pressEnterOrExit = PressEnterOrExit;
}

}  // namespace zorvane
