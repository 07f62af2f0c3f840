#include "door/session_checks.h"

#include "door/exit_door.h"

namespace zorvane {

void CheckInactivity(Door& /*door*/) {}

void OnCarrierLost(Door& door) {
    door.io.port.EnableCarrierEvent(false);
    ExitDoor(door, "N");
}

}  // namespace zorvane
