#include "main/error_trap.h"

#include "display/fatal_error.h"
#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "door/exit_door.h"

namespace zorvane {

void SysopRecall(Door& door) {
    ClearScreen(door, 0);
    ShowText(door, "The SysOp has requested that you return to the BBS.", 14, 0, 0, 0, 1, 0, 1, 1,
             0, 0);
    WaitSeconds(door, 1);
    ExitDoor(door, "Y");
}

void ErrorTrap(Door& door, i16 errorNumber, i16 location) {
    door.pendingError = Door::PendingError{errorNumber, location};
    ReportFatalError(door, errorNumber, location);
}

}  // namespace zorvane
