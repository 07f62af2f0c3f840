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
struct BoxSpec {
    i16 top = 0;  ///< rows of the top and bottom borders, columns of the sides
    i16 left = 0;
    i16 bottom = 0;
    i16 right = 0;
    i16 style = 1;  ///< 1 single, 2 double, 3 double sides, 4 double top and bottom, else blank
    i16 frameFg = 7;
    i16 frameBg = 0;
    i16 fillFg = 0;  ///< the inside is filled when fillFg or fillBg is non-zero
    i16 fillBg = 0;
    i16 fillChar = ' ';
    i16 shadowBg = -1;  ///< 0-7 draws a shadow in that background; anything else none
    std::string_view title = {};
    i16 titleFg = 7;
    i16 titleBg = 0;
};
void DrawBox(Door& door, const BoxSpec& box);

}  // namespace zorvane
