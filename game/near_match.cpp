/*
 * Moves the caller's minute balance, where a charge counts up and an award counts down, so
 * PlayGame's charge and the NearMatch award share one clamped addition.
 */
#include "game/near_match.h"

#include <algorithm>
#include <limits>
#include <string>

#include "display/output_engine.h"

namespace zorvane {

void AddGameMinutes(DoorSession& session, int minutes) {
    // Summed as int so the total cannot wrap before the clamp: 32760 plus 100 gives 32860, stored
    // as 32767.
    const int total = session.writeBack.gameMinutes + minutes;
    session.writeBack.gameMinutes = static_cast<i16>(
        std::clamp<int>(total, std::numeric_limits<i16>::min(), std::numeric_limits<i16>::max()));
}

void AwardNearMatch(Door& door, i16 n) {
    const DoorSession& s = door.session;
    ClearScreen(door, 0);
    ShowText(door,
             "`" + s.account.firstName + "`, you have just won `" +
                 std::to_string(door.NearMatchPrize) + "` minutes of online time",
             {.fg = 14, .row = 1, .newLine = true, .centre = true, .colourCodes = true});
    ShowText(door,
             "for correctly guessing " + std::to_string(n - 1) + " of the Big-" +
                 std::to_string(n) + " numbers!",
             {.fg = 14, .row = 2, .newLine = true, .centre = true, .colourCodes = true});
    // Negated because a gift lowers the balance: a prize of 30 takes a balance of 10 to -20.
    AddGameMinutes(door.session, -door.NearMatchPrize);
}

}  // namespace zorvane
