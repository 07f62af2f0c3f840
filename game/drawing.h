#pragma once
// The second half of a play: the result screen, the winning digits drawn one by one from the
// random source, and the outcome.
#include <string_view>

#include "session/door.h"

namespace zorvane {

/// How a draw compares with the picks, digit by digit in place.
enum class DrawOutcome {
    kNoWin,
    kNearMatch,  ///< not all, but the first or the last n - 1 digits equal in place
    kJackpot,    ///< every digit equal in place
};

/// The outcome of `picked` against `winning`, two texts of the same number of digits.
DrawOutcome CompareDraw(std::string_view picked, std::string_view winning);

/// Draws game `n` (3, 4 or 5) against `picked` (n digits) and `spacedPicks` (the digits
/// separated by blanks): the picks and winning boxes, an ENTER prompt that a time-out passes
/// too, n digits from the random source about one second apart, each under its pick; then a
/// jackpot goes to ClaimJackpot, a NearMatch to AwardNearMatch, and both a NearMatch and no
/// win end with an ENTER pause. Failures of the claim raise RuntimeFailure.
void DrawWinningNumbers(Door& door, i16 n, std::string_view picked, std::string_view spacedPicks);

}  // namespace zorvane
