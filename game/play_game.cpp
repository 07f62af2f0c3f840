#include "game/play_game.h"

#include <string>

#include "display/output_engine.h"
#include "display/screen_files.h"
#include "door/continue_prompts.h"
#include "door/exit_door.h"
#include "door/input.h"
#include "game/drawing.h"
#include "game/game_settings.h"
#include "game/near_match.h"
#include "session/time_accounting.h"

namespace zorvane {
namespace {

constexpr i16 kFewestMinutes = 3;
constexpr i32 kAnswerSeconds = 120;

std::string Dashes(size_t n) {
    return std::string(n, '\xC4');
}

// The game's title: three rule lines with a gap in the middle and the BIG-n box set into it.
void ShowGameTitle(Door& door, i16 n) {
    const std::string gap(11, ' ');
    const std::string shortRule = "@\xC4@~\xC4~" + Dashes(6) + gap + Dashes(6) + "~\xC4~@\xC4@";
    const std::string longRule = "@\xC4@~\xC4~" + Dashes(11) + gap + Dashes(11) + "~\xC4~@\xC4@";
    ShowText(door, shortRule,
             {.fg = 1, .row = 1, .newLine = true, .centre = true, .colourCodes = true});
    ShowText(door, longRule,
             {.fg = 1, .row = 2, .newLine = true, .centre = true, .colourCodes = true});
    ShowText(door, shortRule,
             {.fg = 1, .row = 3, .newLine = true, .centre = true, .colourCodes = true});
    ShowText(door, "\xDA" + Dashes(7) + "|\xBF|",
             {.fg = 0, .bg = 5, .row = 1, .newLine = true, .centre = true, .colourCodes = true});
    ShowText(door, "\xB3 {BIG-" + std::to_string(n) + "{ |\xB3|",
             {.fg = 0, .bg = 5, .row = 2, .newLine = true, .centre = true, .colourCodes = true});
    ShowText(door, "\xC0|" + Dashes(7) + "\xD9|",
             {.fg = 0, .bg = 5, .row = 3, .newLine = true, .centre = true, .colourCodes = true});
}

void ShowGameScreen(Door& door, i16 n) {
    ClearScreen(door, 0);
    ShowGameTitle(door, n);
    ShowScreenFile(door, door.AsciiScreens == -1 ? "gameplay.asc" : "gameplay.ans", 0, 1);
    ShowText(door, "Prize - {" + door.PrizeText.at(static_cast<size_t>(n - 3)) + "{",
             {.fg = 15, .row = 4, .newLine = true, .centre = true, .colourCodes = true});
}

bool TimedOut(const Door& door) {
    return door.session.input.lastKeys == "-1";
}

// One digit per pick prompt; anything else asks the same prompt again. Gives the picks as
// typed and spaced; a prompt that times out ends the program.
struct Picks {
    std::string digits;
    std::string spaced;
};
Picks ReadPicks(Door& door, i16 n) {
    Picks picks;
    for (i16 i = 1; i <= n; ++i) {
        for (;;) {
            GetInput(door, {.maxLength = 1,
                            .timeoutSeconds = kAnswerSeconds,
                            .echoFg = 10,
                            .returnAtMax = true,
                            .prompt = "Please enter Pick #" + std::to_string(i) + ":",
                            .promptFg = 14,
                            .row = static_cast<i16>(9 + i),
                            .col = 29,
                            .echo = true});
            if (TimedOut(door)) ExitDoor(door, "N");
            const std::string& key = door.session.input.lastKeys;
            if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') break;
        }
        picks.digits += door.session.input.lastKeys;
        if (!picks.spaced.empty()) picks.spaced += ' ';
        picks.spaced += door.session.input.lastKeys;
    }
    return picks;
}

// Asks until the caller says Y or N; true for Y. A time-out ends the program.
bool PicksConfirmed(Door& door, i16 n) {
    for (;;) {
        GetInput(door, {.maxLength = 1,
                        .timeoutSeconds = kAnswerSeconds,
                        .echoFg = 0,
                        .returnAtMax = true,
                        .promptFg = 0,
                        .row = static_cast<i16>(n + 12),
                        .col = 52});
        if (TimedOut(door)) ExitDoor(door, "N");
        const std::string answer = ApplyCaseMode(door.session.input.lastKeys, 1);
        if (answer == "Y") return true;
        if (answer == "N") return false;
    }
}

}  // namespace

void ShowNoTime(Door& door) {
    ClearScreen(door, 0);
    ShowScreenFile(door, door.AsciiScreens == -1 ? "Notime.Asc" : "NoTime.Ans", 0, 1);
    PressEnter(door);
}

bool GamePlayable(std::string_view prizeText) {
    return !prizeText.starts_with("Won by") && prizeText != "^No Prize^";
}

void PlayGame(Door& door, i16 n) {
    // The selection screen read the prize status when it was drawn; another node may have
    // closed the game since.
    LoadPrizeStatus(door);
    if (!GamePlayable(door.PrizeText.at(static_cast<size_t>(n - 3)))) return;
    // Otherwise the minutes left are recomputed only when a local screen is cleared or at the
    // input routine's half-minute beat; with the local display off the test would count
    // without the last play's charge or award.
    AccountTime(door);
    const DoorSession& s = door.session;
    if (s.writeBack.minutesLeft < kFewestMinutes || door.ChargePerTry >= s.writeBack.minutesLeft) {
        ShowNoTime(door);
        return;
    }
    // The try is paid before any pick and stays paid whatever follows.
    AddGameMinutes(door.session, door.ChargePerTry);
    ShowGameScreen(door, n);

    Picks picks;
    do {
        picks = ReadPicks(door, n);
        ShowText(door, "Your Big-" + std::to_string(n) + " Selections:|" + picks.spaced + "|",
                 {.fg = 14,
                  .row = static_cast<i16>(n + 11),
                  .newLine = true,
                  .centre = true,
                  .colourCodes = true});
        ShowText(door, "Are these correct? (Y/n)",
                 {.fg = 11, .row = static_cast<i16>(n + 12), .newLine = true, .centre = true});
    } while (!PicksConfirmed(door, n));

    DrawWinningNumbers(door, n, picks.digits, picks.spaced);
}

}  // namespace zorvane
