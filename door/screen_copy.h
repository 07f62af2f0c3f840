#pragma once
// A copy of the SysOp's screen, as chat and the shell take it to give the caller back the screen
// they interrupted.
#include <array>
#include <cstdint>

#include "door/door.h"

namespace zorvane {

/// 80 x 25 cells in reading order: the character in the low byte, the PC attribute in the high
/// byte (bits 0-3 foreground, 4-6 background, 7 blink).
using SavedScreen = std::array<uint16_t, 2000>;

/// Copies the local screen's cells into `buffer`. Only page 0 exists; `direct` is accepted for
/// the callers' sake (there is no snow to avoid).
void SaveLocalScreen(Door& door, SavedScreen& buffer, int page, int direct);

/// Sends rows 1 to 23 of `buffer` to the caller and the console, in the saved colours.
void ReplayScreen(Door& door, const SavedScreen& buffer);

}  // namespace zorvane
