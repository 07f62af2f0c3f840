#include "main/run_door.h"

#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "door/exit_door.h"
#include "door/start_door.h"
#include "door/terminal_detect.h"
#include "game/game_settings.h"
#include "main/error_trap.h"
#include "main/screens.h"
#include "main/seat_session.h"
#include "platform/os/exit_status.h"
#include "platform/os/failure.h"
#include "session/events.h"

namespace zorvane {
namespace {

void CheckTerminal(Door& door) {
    DoorSession& s = door.session;
    if (s.screen.ripActive == 0 && s.screen.ansiActive == 0) {
        ClearScreen(door, 0);
        ShowText(door, "Zorvane requires ANSI or RIP to run properly.",
                 {.fg = 7, .row = 2, .newLine = true, .centre = true});
        ExitDoor(door, "Y");
    }
}

void SetUpRip(Door& door) {
    if (door.session.screen.ripActive != 1) return;
    ClearScreen(door, 0);
    // Reset the windows, text window over the whole screen with wrapping, then end markers.
    ShowText(door, "!|*|w0000270O12|#|#|#", {.fg = 7, .row = 1, .col = 1, .newLine = true});
    ShowText(door, "RIP detected.", {.fg = 7, .row = 2, .newLine = true, .centre = true});
    WaitSeconds(door, 1);
}

// The steps after start-up, each followed by the events that may cut in between steps.
void MainSteps(Door& door) {
    DoorSession& s = door.session;
    s.screen.ripProbeWanted = 1;
    DetectTerminal(door);
    ServeEvents(door);
    CheckTerminal(door);
    if (s.screen.graphicsAllowed == 0) door.AsciiScreens = -1;
    SetUpRip(door);
    ServeEvents(door);
    // The game lines are the configuration's too: a damaged one is the configuration's failure.
    door.failureStatus = exitstatus::kConfiguration;
    ReadGameSettings(door);
    door.failureStatus.reset();
    ServeEvents(door);
    CheckLockout(door);
    ServeEvents(door);
    ShowTitle(door);
    ServeEvents(door);
    const std::string answer = ApplyCaseMode(s.input.lastKeys, 1);
    if (answer == "-1") ExitDoor(door, "N");
    if (answer == "Y") {
        ShowInstructions(door);
        ServeEvents(door);
    }
    SelectionLoop(door);
}

}  // namespace

void RunDoor(Door& door) {
    ConsoleModel& console = door.io.console.Model();
    console.SetAttribute(0x07);
    console.ClearWindow();

    DoorSession& s = door.session;
    s.bbs.doorName = std::string(kDoorName);
    s.bbs.doorVersion = std::string(kDoorVersion);
    s.input.inactivityLimit = kInactivityLimitSeconds;

    StartDoor(door);
    OpenSeat(door);
    door.recallArmed = true;
    ServeEvents(door);
    try {
        MainSteps(door);
    } catch (const RuntimeFailure& failure) {
        ErrorTrap(door, failure.number, failure.location, failure.detail);
    }
    // MainSteps ends in the selection loop, which never returns.
    ExitDoor(door, "Y");
}

}  // namespace zorvane
