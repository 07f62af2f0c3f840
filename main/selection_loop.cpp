// The door's main menu: the selection screen and the loop that asks for a game, the
// instructions or the way out.
#include <string>

#include "display/output_engine.h"
#include "display/screen_files.h"
#include "display/screen_helpers.h"
#include "door/exit_door.h"
#include "door/input.h"
#include "game/game_settings.h"
#include "game/play_game.h"
#include "main/screens.h"
#include "session/events.h"
#include "session/time_accounting.h"

namespace zorvane {
namespace {

constexpr i16 kPromptRow = 15;
constexpr i32 kSelectionTimeoutSeconds = 180;
constexpr char kLightHorizontal = '\xC4';

// The door's name and version in a black-on-blue box over rows 1 to 3.
void DrawTitleBox(Door& door) {
    const std::string title = door.session.bbs.doorName + door.session.bbs.doorVersion;
    const std::string rule(title.size() + 2, kLightHorizontal);
    ShowText(door, "\xDA" + rule + "~\xBF~",
             {.fg = 0, .bg = 1, .row = 1, .newLine = true, .centre = true, .colourCodes = true});
    ShowText(door, "\xB3 @" + title + "@ ~\xB3~",
             {.fg = 0, .bg = 1, .row = 2, .newLine = true, .centre = true, .colourCodes = true});
    ShowText(door, "\xC0~" + rule + "\xD9~",
             {.fg = 0, .bg = 1, .row = 3, .newLine = true, .centre = true, .colourCodes = true});
}

// Asks for one key after the prompt; the answer is in lastKeys.
void AskForSelection(Door& door) {
    // The minutes shown include the last play's charge and award, also with the local display
    // off, where clearing the screen recomputes nothing.
    AccountTime(door);
    door.callerActivity = "selection";
    const std::string prompt = SelectionPrompt(door.session.writeBack.minutesLeft);
    // The prompt is centred, so a shorter one (fewer minutes) would leave a character of the
    // last one standing at either end.
    ClearToEndOfLine(door, kPromptRow, 1, 0);
    ShowText(door, prompt, {.fg = 14, .row = kPromptRow, .centre = true, .colourCodes = true});
    // Right after the centred prompt: its length counts the two colour codes.
    const auto column = static_cast<i16>(40 + prompt.size() / 2 - 1);
    GetInput(door, {.maxLength = 1,
                    .timeoutSeconds = kSelectionTimeoutSeconds,
                    .echoFg = 15,
                    .returnAtMax = true,
                    .promptFg = 14,
                    .row = kPromptRow,
                    .col = column});
}

// Asks until a key leads somewhere; returns when the screen is to be drawn again.
void ServeOneScreen(Door& door) {
    for (;;) {
        AskForSelection(door);
        const std::string choice = ApplyCaseMode(door.session.input.lastKeys, 1);
        if (choice == "3" || choice == "4" || choice == "5") {
            const i16 game = static_cast<i16>(choice[0] - '0');
            if (!GamePlayable(door.PrizeText[static_cast<size_t>(game - 3)])) continue;
            door.callerActivity = "Big-" + choice.substr(0, 1);
            PlayGame(door, game);
            return;
        }
        if (choice == "I") {
            ShowInstructions(door);
            return;
        }
        if (choice == "E") ShowClosing(door);
        if (choice == "-1") {
            ClearScreen(door, 0);
            ExitDoor(door, "Y");
        }
    }
}

}  // namespace

std::string SelectionPrompt(i16 minutesLeft) {
    return "(^" + std::to_string(minutesLeft) + (minutesLeft > 1 ? "^ minutes" : "^ minute") +
           " left) Your Selection:";
}

void DrawSelectionScreen(Door& door) {
    LoadPrizeStatus(door);
    ClearScreen(door, 0);
    DrawTitleBox(door);
    ShowScreenFile(door, door.AsciiScreens == -1 ? "MM.asc" : "MM.ans", 0, 0);
    ShowText(
        door,
        "You will be charged `" + std::to_string(door.ChargePerTry) + "` minute(s) for each try",
        {.fg = 2, .row = 14, .centre = true, .colourCodes = true});
    for (i16 game = 3; game <= 5; ++game) {
        ShowText(
            door,
            "Big-" + std::to_string(game) + " Prize:{" +
                door.PrizeText[static_cast<size_t>(game - 3)] + "{",
            {.fg = 15, .row = static_cast<i16>(game + 14), .centre = true, .colourCodes = true});
    }
    ShowText(door,
             "NearMatch Prize:{" + std::to_string(door.NearMatchPrize) + "{ minutes of online time",
             {.fg = 15, .row = 20, .centre = true, .colourCodes = true});
}

void SelectionLoop(Door& door) {
    for (;;) {
        DrawSelectionScreen(door);
        ServeEvents(door);
        ServeOneScreen(door);
        ServeEvents(door);
    }
}

}  // namespace zorvane
