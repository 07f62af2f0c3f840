#pragma once
// Horizontal and vertical lines that join the frames they cross or end on, deciding each
// junction from what the local console shows.
#include <string_view>

#include "session/door.h"

namespace zorvane {

/// Draws a line of `length` (at least 2) from (row, col) in direction "H" or "V" (either case):
/// single, or double when `lineStyle` is 2; ends shaped for a frame of `joinStyle` (0 free, 1
/// single, 2 double); crossings of frame lines already on the local console become junctions.
/// Another direction shows "Invalid Direction! Must be H or V string variable." instead. The
/// seventh and eighth arguments have no effect. The cursor is put back where it was.
void DrawLine(Door& door, i16 row, i16 col, i16 length, std::string_view direction, i16 joinStyle,
              i16 lineStyle, i16 spare1, i16 spare2, i16 fg, i16 bg);

}  // namespace zorvane
