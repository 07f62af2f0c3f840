#pragma once
// A copy of the SysOp's screen, as chat and the shell take it to give the caller back the screen
// they interrupted, and the part of the interrupted input call they put back with it.
#include <array>
#include <cstdint>
#include <string>

#include "session/door.h"

namespace zorvane {

/// 80 x 25 cells in reading order: the character in the low byte, the PC attribute in the high
/// byte (bits 0-3 foreground, 4-6 background, 7 blink).
using SavedScreen = std::array<uint16_t, 2000>;

/// Copies the local screen's cells into `buffer`. Only page 0 exists; `direct` is accepted for
/// the callers' sake (there is no snow to avoid).
void SaveLocalScreen(Door& door, SavedScreen& buffer, int page, int direct);

/// Clears the screen and sends rows 1 to 23 of `buffer` to the caller and the console, in the
/// saved colours (a blinking cell blinks in its colour without the blink bit), the characters
/// as they stand (colour codes off). Leaves the tracked cursor at the end of row 23.
void ReplayScreen(Door& door, const SavedScreen& buffer);

/// What the input call that chat or the shell interrupted had: the tracked cursor, the entry
/// collected so far, and whether its end sends a line end (a continue prompt's does not).
struct InterruptedInput {
    i16 row = 1;
    i16 column = 1;
    std::string keys;
    bool noNewLineAfterInput = false;
};
/// Takes the interrupted call's state aside; the input calls of chat and the shell start with
/// a line end after each answer, whatever the interrupted call had asked for its own.
InterruptedInput RememberInput(Door& door);

/// Puts the tracked cursor back, moves the caller's and the SysOp's cursors there and gives the
/// entry and its line-end choice back.
void RestoreInput(Door& door, const InterruptedInput& input);

}  // namespace zorvane
