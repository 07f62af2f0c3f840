#pragma once
// A won jackpot: the claim code, the SysOp's record of the win, and the claim screen.
#include <cstdint>
#include <string>
#include <string_view>

#include "session/door.h"

namespace zorvane {

/// Claim codes are drawn uniformly from 0 to kClaimCodeBound - 1: at most five digits, easy
/// to quote in a message, and about one chance in a hundred thousand for a guess.
inline constexpr uint32_t kClaimCodeBound = 99999;

/// What a caller whose jackpot another node's caller claimed first is told.
inline constexpr std::string_view kWonByAnotherCaller =
    "Sorry, the jackpot was won by another caller moments ago.";

/// Claims the jackpot of game index `gameIndex` (1, 2 or 3 for Big-3, Big-4, Big-5): draws the
/// claim code from the random source and records the win at once (RecordJackpot: the winner
/// notification block appended to WinnerLogPath, the game's prize-status file rewritten with
/// "Won by |name|"), so a caller who hangs up at the claim screen keeps the win; then shows
/// the prize, the code and how to claim it, and waits for ENTER. When another node's caller
/// has claimed the jackpot first, nothing is recorded: the drawing stays on the screen with
/// kWonByAnotherCaller below it on row 18 (the last row the drawing clears), then an ENTER
/// pause. A file that cannot be written raises RuntimeFailure (location 0) before anything of
/// the claim screen is shown.
void ClaimJackpot(Door& door, i16 gameIndex);

/// The prize box of the claim screen for prize text `prize` (with its colour codes), as shown
/// with colour codes on: the prize in yellow between blanks and sides, and top and bottom rules
/// as long as the prize text with its code characters, so codes in the prize widen the rules
/// beyond the middle row by the number of code characters.
struct PrizeBox {
    std::string top;
    std::string middle;
    std::string bottom;
};
PrizeBox PrizeBoxRows(std::string_view prize);

}  // namespace zorvane
