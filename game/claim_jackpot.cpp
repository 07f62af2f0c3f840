#include "game/claim_jackpot.h"

#include "display/lines.h"
#include "display/output_engine.h"
#include "door/continue_prompts.h"
#include "game/winner_notice.h"

namespace zorvane {
namespace {

// A centred line of the claim screen in bright green, shown as written.
void Advice(Door& door, std::string_view text, i16 row) {
    ShowText(door, text, 10, 0, 0, 0, row, 0, 1, 1, 0, 0);
}

}  // namespace

PrizeBox PrizeBoxRows(std::string_view prize) {
    PrizeBox box;
    box.middle = "\xB3 {" + std::string(prize) + "{ ~\xB3~";
    // The rules are as long as the prize text as configured, its colour codes included, so a
    // prize with codes gets top and bottom rows wider than its middle row.
    const std::string rule(prize.size(), '\xC4');
    box.top = "\xDA\xC4" + rule + "\xC4~\xBF~";
    box.bottom = "\xC0~\xC4" + rule + "\xC4\xD9~";
    return box;
}

void ClaimJackpot(Door& door, i16 gameIndex) {
    const i16 game = static_cast<i16>(gameIndex + 2);
    const uint32_t claimCode = door.io.random.Below(kClaimCodeBound);
    // Recorded before the caller sees the code: a line that drops at the ENTER pause below
    // must not lose the win, and a code is never shown for a win that was not recorded.
    if (!RecordJackpot(door, game, claimCode)) {
        // Another node's caller claimed this jackpot while this one's digits were drawn.
        ShowText(door, kWonByAnotherCaller, 14, 0, 0, 0, 18, 0, 1, 1, 0, 0);
        PressEnter(door);
        return;
    }
    // The prize as the record has it: read again under the claim's lock.
    const std::string prize = door.PrizeText.at(static_cast<size_t>(gameIndex - 1));
    ClearScreen(door, 0);

    ShowText(door, "Congratulations, |" + door.session.firstName + "|%{!{!%{!{", 14, 0, 0, 0, 1, 0,
             1, 1, 0, 1);
    ShowText(door, "You have just won the following prize:", 12, 0, 0, 0, 3, 0, 1, 1, 0, 0);
    const PrizeBox box = PrizeBoxRows(prize);
    ShowText(door, box.top, 0, 1, 0, 0, 5, 0, 1, 1, 0, 1);
    ShowText(door, box.middle, 0, 1, 0, 0, 6, 0, 1, 1, 0, 1);
    ShowText(door, box.bottom, 0, 1, 0, 0, 7, 0, 1, 1, 0, 1);
    ShowText(door, "for matching all of the numbers for Big-" + std::to_string(game) + "!!", 15, 0,
             0, 0, 9, 0, 1, 1, 0, 0);
    ShowText(door, "Here's how to claim your prize:", 14, 0, 0, 0, 11, 0, 1, 1, 0, 1);
    DrawLine(door, 12, 1, 80, "H", 0, 1, 0, 0, 11, 0);
    Advice(door, "Please leave a private message to your SysOp with this", 13);
    Advice(door, "Prize Claim Code:", 14);
    ShowText(door, std::to_string(claimCode), 14, 0, 0, 0, 16, 0, 1, 1, 0, 0);
    Advice(door, "Once your SysOp has verified this code, you will receive", 18);
    Advice(door, "your prize.", 19);
    PressEnter(door);
}

}  // namespace zorvane
