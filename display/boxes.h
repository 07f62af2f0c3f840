#pragma once
// Framed boxes out of the code page 437 box-drawing characters, drawn through ShowText so the
// caller and the local console both get them; the shadow is read back from the local console.
#include <string_view>

#include "session/door.h"

namespace zorvane {

/// Draws a box with its top and bottom borders on rows `top` and `bottom` and its sides in
/// columns `left` and `right`: style 1 single lines, 2 double, 3 double sides with single top
/// and bottom, 4 single sides with double top and bottom, anything else blanks. A title that
/// fits (at most inner width - 4 characters) is set into the top border between the style's
/// title ends, in its own colours. The inside is filled with `fillChar` when fillFg or fillBg
/// is non-zero; a `shadowBg` of 0 to 7 draws a shadow to the right and below.
void DrawBox(Door& door, i16 top, i16 left, i16 bottom, i16 right, i16 style, i16 frameFg,
             i16 frameBg, i16 fillFg, i16 fillBg, i16 fillChar, i16 shadowBg,
             std::string_view title, i16 titleFg, i16 titleBg);

}  // namespace zorvane
