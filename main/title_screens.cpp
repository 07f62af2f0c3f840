// The screens at either end of a visit: the title with its instructions question, the
// instructions, and the closing screen.
#include <string>

#include "display/output_engine.h"
#include "display/screen_files.h"
#include "door/exit_door.h"
#include "door/input.h"
#include "main/run_door.h"
#include "main/screens.h"

namespace zorvane {
namespace {

constexpr std::string_view kTitleCredit =
    "Zorvane: the Big-3, Big-4 and Big-5 lottery for your BBS";
constexpr std::string_view kInstructionsCredit = "How to play the Zorvane lottery";
constexpr std::string_view kInstructionsQuestion =
    "W*@o@u*@l@d*@ @y*@o@u*@ @l*@i@k*@e@ *@i@n*@s@t*@r@u*@c@t*@i@o*@n@s*@?@ *@(@y*@/@N*@)@";

bool AsciiCaller(const Door& door) {
    return door.AsciiScreens == -1;
}

}  // namespace

void ShowTitle(Door& door) {
    ClearScreen(door, 0);
    ShowScreenFile(door, AsciiCaller(door) ? "Zorvane.asc" : "Zorvane.ans", 0, 1);
    ShowText(door, kTitleCredit, {.fg = 15, .row = 20, .centre = true});
    const std::string version =
        door.session.bbs.doorVersion + "} - Rebuilt  *}" + std::string(kBuildDate) + " }`\xCD`";
    ShowText(door, version, {.fg = 14, .row = 18, .col = 35, .colourCodes = true});
    ShowText(door, kInstructionsQuestion,
             {.fg = 11, .row = 23, .centre = true, .colourCodes = true});
    GetInput(
        door,
        {.maxLength = 1, .timeoutSeconds = 120, .echoFg = 0, .returnAtMax = true, .promptFg = 0});
}

void ShowInstructions(Door& door) {
    ClearScreen(door, 0);
    ShowText(door, kInstructionsCredit, {.fg = 11, .row = 1, .newLine = true, .centre = true});
    ShowTextFile(door, AsciiCaller(door) ? kPlainInstructionsName : "Instruct.Ans", 1, 0);
}

void ShowClosing(Door& door) {
    ClearScreen(door, 0);
    // Nothing is written: the cursor goes to row 18 in bright red, where the closing file
    // starts.
    ShowText(door, "", {.fg = 12, .row = 18});
    ShowScreenFile(door, AsciiCaller(door) ? "CLOSING.asc" : "CLOSING.ans", 0, 1);
    ExitDoor(door, "Y");
}

}  // namespace zorvane
