/*
 * Ends a session early, either at the SysOp's wish or after a run-time failure. Both paths clear
 * the screen, tell the caller why and hand over to a routine that does not return, so nothing may
 * be placed after that last call.
 */
#include "main/error_trap.h"

#include <string>

#include "display/fatal_error.h"
#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "door/continue_prompts.h"
#include "door/exit_door.h"

namespace zorvane {

void SysopRecall(Door& door) {
    ClearScreen(door, 0);
    ShowText(door, "The SysOp has requested that you return to the BBS.",
             {.fg = 14, .row = 1, .newLine = true, .centre = true});
    WaitSeconds(door, 1);
    ExitDoor(door, "Y");
}

void ErrorTrap(Door& door, i16 errorNumber, i16 location, std::string_view detail) {
    // Remembered first: a hang-up or the time limit at the prompt below ends the session
    // through the exit, which then logs the failure.
    door.pendingError = Door::PendingError{errorNumber, location};

    ClearScreen(door, 0);
    ShowText(door, "An error has occurred within the Zorvane program.",
             {.fg = 15, .row = 1, .newLine = true, .centre = true});
    // Number 62 at location 0 gives "Error 62:", its message, then " in Line #0". The detail is
    // left out here and goes only to the report below.
    const std::string what = "Error " + std::to_string(errorNumber) + ":" +
                             std::string(ErrorText(errorNumber)) + " in Line #" +
                             std::to_string(location);
    ShowText(door, what, {.fg = 15, .row = 2, .newLine = true, .centre = true});
    ShowText(door, "Please inform the SysOp of this error.",
             {.fg = 15, .row = 3, .newLine = true, .centre = true});
    PressEnter(door);
    ReportFatalError(door, errorNumber, location, detail);
}

}  // namespace zorvane
