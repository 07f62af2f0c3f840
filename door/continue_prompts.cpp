/*
 * Shows a prompt, waits in GetInput, and for an ANSI caller wipes row 23 and puts the tracked
 * cursor back. Both pauses first step off row 23 if the door's text stands there, and only then
 * remember the position. The answer stays in `lastKeys` for whoever asked for the pause;
 * ShowPagedText, for one, looks there for E.
 */
#include "door/continue_prompts.h"

#include <string>

#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "door/input.h"

namespace zorvane {
namespace {

constexpr i16 kPromptRow = 23;

bool AnsiCaller(const Door& door) {
    return door.session.screen.ansiActive == -1;
}

struct TrackedPosition {
    i16 row;
    i16 column;
};

TrackedPosition Remember(const Door& door) {
    return {door.session.screen.cursorRow, door.session.screen.cursorColumn};
}

// Changes only the session's record of the cursor and sends nothing to either screen.
void Restore(Door& door, TrackedPosition position) {
    door.session.screen.cursorRow = position.row;
    door.session.screen.cursorColumn = position.column;
}

}  // namespace

void PressEnter(Door& door) {
    DoorSession& s = door.session;
    if (s.screen.cursorRow == kPromptRow) NewLines(door, 1);
    const TrackedPosition before = Remember(door);
    if (AnsiCaller(door)) {
        ClearToEndOfLine(door, kPromptRow, 1, 0);
        ShowText(door, " Press (%}ENTER}) to Continue ",
                 {.fg = 12, .row = kPromptRow, .col = 1, .centre = true, .colourCodes = true});
    } else {
        // Without cursor addressing the prompt simply follows the door's text, so it is given a
        // line of its own.
        if (s.screen.cursorRow < kPromptRow) NewLines(door, 1);
        ShowText(door, std::string(27, ' ') + " Press (ENTER) to Continue ", {.fg = 15});
    }
    s.input.noNewLineAfterInput = 1;
    GetInput(door, {.maxLength = 80, .echoFg = 0, .promptFg = 11});
    if (AnsiCaller(door)) {
        ClearToEndOfLine(door, kPromptRow, 1, 0);
        Restore(door, before);
    }
}

void PressEnterOrExit(Door& door) {
    DoorSession& s = door.session;
    if (s.screen.cursorRow == kPromptRow) NewLines(door, 1);
    // Remembered before row 23 is wiped (which moves the tracked cursor there), so the cursor
    // goes back to where the door's text stood, as after PressEnter.
    const TrackedPosition before = Remember(door);
    // This wipe is done for callers without ANSI too, unlike the one after the input.
    if (s.screen.cursorRow != kPromptRow) {
        ClearToEndOfLine(door, kPromptRow, 1, 0);
        Restore(door, before);
    }
    if (AnsiCaller(door)) {
        ShowText(door, " Press (%}ENTER}) to Continue or (%}E}) to Exit ",
                 {.fg = 12, .row = kPromptRow, .col = 1, .centre = true, .colourCodes = true});
    } else {
        if (s.screen.cursorRow < kPromptRow) NewLines(door, 1);
        // 20 blanks before 40 characters leave 20 free columns on the right of an 80-column row.
        ShowText(door, std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit",
                 {.fg = 15, .newLine = true});
    }
    s.input.noNewLineAfterInput = 1;
    // A length of 1 with `returnAtMax` ends the input at the first printable key, without waiting
    // for ENTER.
    GetInput(door, {.maxLength = 1, .echoFg = 10, .returnAtMax = true, .promptFg = 11});
    if (AnsiCaller(door)) {
        ClearToEndOfLine(door, kPromptRow, 1, 0);
        Restore(door, before);
    }
}

}  // namespace zorvane
