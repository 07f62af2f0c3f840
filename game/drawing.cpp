#include "game/drawing.h"

#include <string>

#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "door/continue_prompts.h"
#include "door/input.h"
#include "game/claim_jackpot.h"
#include "game/near_match.h"
#include "platform/os/random.h"
#include "session/events.h"

namespace zorvane {
namespace {

constexpr i16 kFirstResultRow = 8;
constexpr i16 kLastResultRow = 18;

// A row of one of the two result boxes: black on `bg`, centred, colour codes on.
void BoxRow(Door& door, std::string_view text, i16 bg, i16 row) {
    ShowText(door, text,
             {.fg = 0, .bg = bg, .row = row, .newLine = true, .centre = true, .colourCodes = true});
}

std::string Dashes(size_t n) {
    return std::string(n, '\xC4');
}

// The picks box in blue on rows 8 to 10 and the winning box in red on rows 14 to 16, each 30
// columns wide with its right side in the bright version of its colour.
void ShowResultBoxes(Door& door) {
    const std::string blanks(28, ' ');
    BoxRow(door, "\xDA" + Dashes(6) + "\xB4 }Your Numbers} \xC3" + Dashes(6) + "~\xBF~", 1, 8);
    BoxRow(door, "\xB3" + blanks + "~\xB3~", 1, 9);
    BoxRow(door, "\xC0~" + Dashes(28) + "\xD9~", 1, 10);
    BoxRow(door, "\xDA" + Dashes(4) + "\xB4 }Winning Numbers} \xC3" + Dashes(5) + "^\xBF^", 4, 14);
    BoxRow(door, "\xB3" + blanks + "^\xB3^", 4, 15);
    BoxRow(door, "\xC0^" + Dashes(28) + "\xD9^", 4, 16);
}

}  // namespace

DrawOutcome CompareDraw(std::string_view picked, std::string_view winning) {
    if (picked == winning) return DrawOutcome::kJackpot;
    const size_t k = picked.size() - 1;
    if (picked.size() == winning.size() && !picked.empty() &&
        (picked.substr(0, k) == winning.substr(0, k) || picked.substr(1) == winning.substr(1))) {
        return DrawOutcome::kNearMatch;
    }
    return DrawOutcome::kNoWin;
}

void DrawWinningNumbers(Door& door, i16 n, std::string_view picked, std::string_view spacedPicks) {
    for (i16 row = kFirstResultRow; row <= kLastResultRow; ++row) ClearToEndOfLine(door, row, 1, 0);
    ShowResultBoxes(door);
    ShowText(door, spacedPicks,
             {.fg = 11, .bg = 1, .row = 9, .col = static_cast<i16>(41 - n), .newLine = true});

    // Any key goes on, and so does the time-out: the drawing never waits for ever.
    GetInput(door, {.maxLength = 1,
                    .timeoutSeconds = 180,
                    .echoFg = 0,
                    .returnAtMax = true,
                    .prompt = "Press (%}ENTER}) to Continue",
                    .promptFg = 12,
                    .row = 12,
                    .col = 28,
                    .echo = true});
    ShowText(door, "%}*} Winning Numbers are Being Selected %}*}",
             {.fg = 15, .row = 12, .newLine = true, .centre = true, .colourCodes = true});
    // A recall or a lost carrier during a pause ends the call before anything more is drawn
    // or paid.
    WaitSeconds(door, 2);
    ServeEvents(door);

    std::string winning;
    std::string shown;
    for (i16 i = 0; i < n; ++i) {
        const char digit = static_cast<char>('0' + RandomDigit(door.io.random));
        winning += digit;
        shown += ' ';
        shown += digit;
        ShowText(door, shown,
                 {.fg = 11, .bg = 4, .row = 15, .col = static_cast<i16>(40 - n), .newLine = true});
        WaitSeconds(door, 1);
        ServeEvents(door);
    }

    switch (CompareDraw(picked, winning)) {
        case DrawOutcome::kJackpot:
            ClaimJackpot(door, static_cast<i16>(n - 2));
            return;
        case DrawOutcome::kNearMatch:
            AwardNearMatch(door, n);
            break;
        case DrawOutcome::kNoWin:
            break;
    }
    PressEnter(door);
}

}  // namespace zorvane
