#pragma once
// The main module's screens and loop, in the order a call meets them: the lock-out list, the
// title with its instructions question, the instructions, the selection screen and its loop,
// and the closing screen.
#include <string>
#include <string_view>

#include "door/input.h"
#include "session/door.h"

namespace zorvane {

/// The lock-out list in the current directory, found regardless of case.
inline constexpr std::string_view kLockoutListName = "badusers.lst";

/// Turns away a caller named in the lock-out list: the LOCKED OUT box, the ENTER prompt, then
/// ExitDoor("N"), which ends the program. Returns when the list is missing or does not name the
/// caller (items compared with userName, letters a-z in either case; an empty item names
/// nobody). Raises 62 for a list that exists but is empty, the file's error when it cannot be
/// read.
void CheckLockout(Door& door);

/// The title screen file, the credit line, the version line and the question whether the
/// caller wants instructions; the answer (one key, not echoed) is left in lastKeys. kTimedOut
/// when none came within 120 seconds.
InputEnd ShowTitle(Door& door);

/// The plain-text instruction file shown to callers who get the ".asc" screens.
inline constexpr std::string_view kPlainInstructionsName = "Instruct.Asc";

/// The credit line and the instruction text ("Instruct.Ans", or Instruct.Asc for a caller
/// with the ".asc" screens), paged, with the ENTER prompt at the end. Returns when the caller
/// has read it.
void ShowInstructions(Door& door);

/// The selection prompt for the minutes left: "(^n^ minutes left) Your Selection:", with
/// "minute" for 1 and fewer.
std::string SelectionPrompt(i16 minutesLeft);

/// Draws the whole selection screen: the prize-status files read again (their failures are
/// raised), the title box with the door's name and version, the menu screen file, the charge,
/// the three jackpot prizes and the NearMatch prize.
void DrawSelectionScreen(Door& door);

/// The selection screen and its loop: 3, 4 or 5 plays that game when it is playable (a won or
/// prize-less game is refused without a word), I shows the instructions, E the closing screen;
/// any other key asks again. No key within 180 seconds clears the screen and ends the session
/// with the goodbye texts. Every way out ends the program. Never returns.
[[noreturn]] void SelectionLoop(Door& door);

/// The closing screen ("CLOSING.ans", or "CLOSING.asc" for the ".asc" screens) from row 18,
/// then ExitDoor("Y"): the goodbye texts and the end of the program. Never returns.
[[noreturn]] void ShowClosing(Door& door);

}  // namespace zorvane
