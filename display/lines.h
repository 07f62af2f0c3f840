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
/// cursor is put back where it was.
struct LineSpec {
    i16 row = 0;  ///< where the line starts
    i16 col = 0;
    i16 length = 2;
    std::string_view direction = "H";
    i16 joinStyle = 0;
    i16 lineStyle = 1;
    i16 fg = 7;
    i16 bg = 0;
};
void DrawLine(Door& door, const LineSpec& line);

}  // namespace zorvane
