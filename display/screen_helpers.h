#pragma once
// Small screen and system helpers: clearing the rest of a line, banner letters, the local
// backspace, PC text attributes, the tick wait, and a few system queries.
#include <string_view>

#include "session/door.h"

namespace zorvane {

/// Clears from (row, col) to the end of the line on both screens in background `bg`; does
/// nothing unless row is 1..23 and col 1..80. Both cursors end at (row, col) in a remote
/// session; in a local one they go back to the tracked position.
void ClearToEndOfLine(Door& door, i16 row, i16 col, i16 bg);

/// Draws `text` in 8 x 8 banner letters on the local console only: each set pixel becomes the
/// first character of `fill` (a full block when empty) in `attribute`, from (row, col), 8
/// columns a character; clear pixels leave the cells as they are.
void BigText(Door& door, std::string_view text, std::string_view fill, i16 row, i16 col,
             i16 attribute);

/// A 1-based cell position on the local console.
struct CellPosition {
    i16 row;
    i16 column;
    bool operator==(const CellPosition&) const = default;
};

/// Blanks the cell before the local cursor (the last cell of the previous row from column 1;
/// the top-left cell itself there) and leaves the cursor after the blank, as a teletype
/// write does. Returns the blanked cell.
CellPosition LocalBackspace(Door& door);

/// Packs a colour pair into a PC attribute: a foreground of 16..31 blinks.
i16 MakeAttribute(i16 fg, i16 bg);

/// Unpacks a PC attribute; a blinking foreground comes back as 16 plus the colour.
struct ColourPair {
    i16 fg;
    i16 bg;
    bool operator==(const ColourPair&) const = default;
};
ColourPair SplitAttribute(i16 attribute);

/// Waits `n` units of 18 clock ticks (about 0.99 s each), sleeping; nothing is served meanwhile,
/// but a hang-up ends the wait at once (TimedPause) and is served at the next step. The console
/// is drawn first so the SysOp sees what the wait is for.
void WaitSeconds(Door& door, i16 n);

/// The operating system's version; Linux counts as version 3 or above.
struct SystemVersion {
    i16 major;
    i16 minor;
};
SystemVersion DosVersion();

/// 0 when a file or directory of that name exists (found regardless of case), -1 otherwise,
/// also for an empty name.
i16 FileAbsent(std::string_view name);

/// -1 when the file is a regular file that can be opened for reading, 0 otherwise (a FIFO or
/// a device under the name counts as no file).
i16 FileCanBeOpened(std::string_view name);

/// Fixes the exit status the process reports when it ends (the low byte of `code`).
void SetExitCode(Door& door, i16 code);

}  // namespace zorvane
