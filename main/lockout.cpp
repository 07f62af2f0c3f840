// The lock-out list: callers the SysOp has barred from the door by name.
#include <optional>
#include <string>

#include "display/boxes.h"
#include "display/output_engine.h"
#include "door/continue_prompts.h"
#include "door/exit_door.h"
#include "game/setting_items.h"
#include "main/screens.h"
#include "platform/files/files.h"

namespace zorvane {
namespace {

[[noreturn]] void TurnAway(Door& door) {
    ClearScreen(door, 0);
    DrawBox(door, {.top = 10,
                   .left = 10,
                   .bottom = 13,
                   .right = 70,
                   .style = 1,
                   .frameFg = 15,
                   .frameBg = 5,
                   .fillFg = 15,
                   .fillBg = 2,
                   .title = "LOCKED OUT",
                   .titleFg = 15,
                   .titleBg = 4});
    ShowText(door, "You have been Locked Out of this door.",
             {.fg = 15, .bg = 2, .row = 11, .newLine = true, .centre = true});
    ShowText(door, "Please contact your SysOp if you wish access.",
             {.fg = 15, .bg = 2, .row = 12, .newLine = true, .centre = true});
    PressEnter(door);
    ExitDoor(door, "N");
}

}  // namespace

void CheckLockout(Door& door) {
    const std::optional<std::string> found = FindPath(kLockoutListName);
    if (!found) return;

    ItemReader reader;
    reader.lines = SplitTextLines(ReadWholeFile(*found));
    reader.source = *found;
    const std::string caller = ApplyCaseMode(door.session.account.userName, 1);
    // An empty list fails on its first read (62), so the SysOp hears of it; a blank line in a
    // list names nobody, not a caller whose drop file gave no name.
    do {
        const std::string item = ReadItem(reader);
        if (!item.empty() && ApplyCaseMode(item, 1) == caller) TurnAway(door);
    } while (!AtEndOfItems(reader));
}

}  // namespace zorvane
