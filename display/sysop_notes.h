#pragma once
// What the door tells the SysOp about a failure: the file and the system's reason, the path as
// given. Each note goes to the door's own log at once, may be shown on the SysOp's console, and
// is printed on standard error once the terminals are back in their normal modes (unless
// standard error is the caller's line). Nothing of it is ever sent to the caller.
#include <string>
#include <string_view>
#include <vector>

#include "session/door.h"

namespace zorvane {

/// The door's own log, in the current directory beside VARNEL.ERR.
inline constexpr std::string_view kDoorLogName = "zorvane.log";

/// The log's line for `message`: "MM-DD-YYYY HH:MM:SS node N: message".
std::string DoorLogLine(const WallTime& when, int node, std::string_view message);

/// Keeps `message` for standard error and appends it to the door's log.
void TellSysop(Door& door, std::string_view message);

/// Appends `message` to the door's log only: what the SysOp may want to know of a call that
/// is no failure (the caller's character set).
void LogForSysop(Door& door, std::string_view message);

/// Shows the notes kept so far on the SysOp's console, from `row` on (at most to row 23), each
/// cut to the width of the screen.
void ShowSysopNotes(Door& door, int row);

/// Shows `note` on the SysOp's last status row, until the status line is next drawn (a failure
/// that does not end the call, such as a missing screen file).
void ShowNoteOnStatusRow(Door& door, std::string_view note);

/// Prints `notes` on standard error, one "zorvane: " line each, unless standard error is the
/// caller's line.
void PrintSysopNotes(const std::vector<std::string>& notes);

}  // namespace zorvane
