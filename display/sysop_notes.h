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

/// Keeps `message` for standard error and appends it to the door's log. When the log cannot
/// take it and standard error cannot reach the SysOp either (it is the caller's line or the
/// null device), the message goes to the system log, so it still reaches a person.
void TellSysop(Door& door, std::string_view message);

/// `text` broken into rows of at most `width` characters, at the last blank that fits where
/// there is one; a blank a row was broken at is dropped.
std::vector<std::string> WrapToWidth(std::string_view text, size_t width);

/// Appends `message` to the door's log only: what the SysOp may want to know of a call that
/// is no failure (the caller's character set).
void LogForSysop(Door& door, std::string_view message);

/// Shows the notes kept so far on the SysOp's console from `firstRow` to `lastRow`, each
/// wrapped to the width of the screen; when they need more rows than that, the latest notes
/// that fit whole are shown.
void ShowSysopNotes(Door& door, int firstRow, int lastRow);

/// Shows `note` on the SysOp's last status row (on both status rows when it is longer than
/// one), until the status line is next drawn (a failure that does not end the call, such as a
/// missing screen file).
void ShowNoteOnStatusRow(Door& door, std::string_view note);

/// Prints `notes` on standard error, one "zorvane: " line each, unless standard error is the
/// caller's line.
void PrintSysopNotes(const std::vector<std::string>& notes);

}  // namespace zorvane
