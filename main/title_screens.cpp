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
    ShowText(door, kTitleCredit, 15, 0, 0, 0, 20, 0, 0, 1, 0, 0);
    const std::string version =
        door.session.doorVersion + "} - Rebuilt  *}" + std::string(kBuildDate) + " }`\xCD`";
    ShowText(door, version, 14, 0, 0, 0, 18, 35, 0, 0, 0, 1);
    ShowText(door, kInstructionsQuestion, 11, 0, 0, 0, 23, 0, 0, 1, 0, 1);
    GetInput(door, 1, 120, 0, 0, 1, "", 0, 0, 0, 0, 0);
}

void ShowInstructions(Door& door) {
    ClearScreen(door, 0);
    ShowText(door, kInstructionsCredit, 11, 0, 0, 0, 1, 0, 1, 1, 0, 0);
    ShowTextFile(door, AsciiCaller(door) ? kPlainInstructionsName : "Instruct.Ans", 1, 0);
}

void ShowClosing(Door& door) {
    ClearScreen(door, 0);
    // Nothing is written: the cursor goes to row 18 in bright red, where the closing file
    // starts.
    ShowText(door, "", 12, 0, 0, 0, 18, 0, 0, 0, 0, 0);
    ShowScreenFile(door, AsciiCaller(door) ? "CLOSING.asc" : "CLOSING.ans", 0, 1);
    ExitDoor(door, "Y");
}

}  // namespace zorvane
