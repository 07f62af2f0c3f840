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
    DrawBox(door, 10, 10, 13, 70, 1, 15, 5, 15, 2, 32, -1, "LOCKED OUT", 15, 4);
    ShowText(door, "You have been Locked Out of this door.", 15, 2, 0, 0, 11, 0, 1, 1, 0, 0);
    ShowText(door, "Please contact your SysOp if you wish access.", 15, 2, 0, 0, 12, 0, 1, 1, 0, 0);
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
    const std::string caller = ApplyCaseMode(door.session.userName, 1);
    // An empty list fails on its first read (62), so the SysOp hears of it; a blank line in a
    // list names nobody, not a caller whose drop file gave no name.
    do {
        const std::string item = ReadItem(reader);
        if (!item.empty() && ApplyCaseMode(item, 1) == caller) TurnAway(door);
    } while (!AtEndOfItems(reader));
}

}  // namespace zorvane
