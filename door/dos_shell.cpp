#include "door/dos_shell.h"

#include "display/output_engine.h"
#include "door/continue_prompts.h"
#include "door/screen_copy.h"
#include "platform/console/sysop_shell.h"
#include "platform/seat/seat_server.h"

namespace zorvane {
namespace {

/// The SysOp's command interpreter on the whole local screen, cleared before and after. A
/// console without a terminal (no SysOp at the node) has no shell to run.
void ShellOnConsole(Door& door) {
    ConsoleModel& model = door.io.console.Model();
    model.SetWindow(1, ConsoleModel::kRows);
    model.ClearWindow();
    // F5 typed on the seat runs the shell on the seat's terminal.
    SeatServer* seat = door.io.console.Seat();
    if (seat != nullptr && seat->TakeShellRequest()) {
        seat->RunShell();
    } else if (SysopTerminal* terminal = door.io.console.Terminal()) {
        RunSysopShell(*terminal);
    }
    model.ClearWindow();
    // Rows 24 and 25 belong to the status line again; door output stays above them.
    model.SetWindow(1, kLastDoorRow);
}

}  // namespace

void RunDosShell(Door& door) {
    DoorSession& s = door.session;
    SavedScreen screen;
    SaveLocalScreen(door, screen, 0, 1);
    const InterruptedInput interrupted = RememberInput(door);

    NewLines(door, 1);
    ShowText(door, "Sysop has exited to DOS ...", {.fg = 12, .newLine = true});
    NewLines(door, 1);

    ShellOnConsole(door);
    // The caller waited for the SysOp: that time is not the caller's inactivity.
    s.input.lastKeyTime = ClockSeconds(door.io.clock);
    door.lastKeyMs = door.io.clock.MonotonicMs();

    ClearScreen(door, 0);
    NewLines(door, 2);
    ShowText(door, "I'm back. Thanks for waiting!", {.fg = 11, .newLine = true, .centre = true});
    PressEnter(door);
    ReplayScreen(door, screen);
    RestoreInput(door, interrupted);
}

}  // namespace zorvane
