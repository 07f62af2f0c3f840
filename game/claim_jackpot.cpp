#include "game/claim_jackpot.h"

#include "display/lines.h"
#include "display/output_engine.h"
#include "door/continue_prompts.h"
#include "game/winner_notice.h"

namespace zorvane {
namespace {

// A centred line of the claim screen in bright green, shown as written.
void Advice(Door& door, std::string_view text, i16 row) {
    ShowText(door, text, {.fg = 10, .row = row, .newLine = true, .centre = true});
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
        ShowText(door, kWonByAnotherCaller, {.fg = 14, .row = 18, .newLine = true, .centre = true});
        PressEnter(door);
        return;
    }
    // The prize as the record has it: read again under the claim's lock.
    const std::string prize = door.PrizeText.at(static_cast<size_t>(gameIndex - 1));
    ClearScreen(door, 0);

    ShowText(door, "Congratulations, |" + door.session.account.firstName + "|%{!{!%{!{",
             {.fg = 14, .row = 1, .newLine = true, .centre = true, .colourCodes = true});
    ShowText(door, "You have just won the following prize:",
             {.fg = 12, .row = 3, .newLine = true, .centre = true});
    const PrizeBox box = PrizeBoxRows(prize);
    ShowText(door, box.top,
             {.fg = 0, .bg = 1, .row = 5, .newLine = true, .centre = true, .colourCodes = true});
    ShowText(door, box.middle,
             {.fg = 0, .bg = 1, .row = 6, .newLine = true, .centre = true, .colourCodes = true});
    ShowText(door, box.bottom,
             {.fg = 0, .bg = 1, .row = 7, .newLine = true, .centre = true, .colourCodes = true});
    ShowText(door, "for matching all of the numbers for Big-" + std::to_string(game) + "!!",
             {.fg = 15, .row = 9, .newLine = true, .centre = true});
    ShowText(door, "Here's how to claim your prize:",
             {.fg = 14, .row = 11, .newLine = true, .centre = true, .colourCodes = true});
    DrawLine(door, {.row = 12, .col = 1, .length = 80, .direction = "H", .lineStyle = 1, .fg = 11});
    Advice(door, "Please leave a private message to your SysOp with this", 13);
    Advice(door, "Prize Claim Code:", 14);
    ShowText(door, std::to_string(claimCode),
             {.fg = 14, .row = 16, .newLine = true, .centre = true});
    Advice(door, "Once your SysOp has verified this code, you will receive", 18);
    Advice(door, "your prize.", 19);
    PressEnter(door);
}

}  // namespace zorvane
