#include "main/screens.h"

#include "door/exit_door.h"

namespace zorvane {

void CheckLockout(Door& /*door*/) {}

void ShowTitle(Door& /*door*/) {}

void ShowInstructions(Door& /*door*/) {}

void SelectionLoop(Door& door) {
    ExitDoor(door, "Y");
}

}  // namespace zorvane
