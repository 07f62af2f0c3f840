#pragma once
// The one line of GTUSER.BBS: blank-separated fields, the level coded in the first character.
#include <string_view>

#include "session/door_session.h"

namespace zorvane {

/// The security level the first character of a GTUSER.BBS line stands for: "0".."9" give 62
/// down to 53, "A".."Z" 52 down to 27, "a".."z" 26 down to 1, anything else 63.
i32 GtUserLevelOf(char code);

/// Fills the session from a trimmed GTUSER.BBS line: level, first and last name, rates (a
/// "LOCAL" rate makes the session local), colour, last call date, logon time and the minutes
/// the caller had on entry (the smaller time limit less the minutes since logon at `nowMinute`,
/// minutes after midnight; a logon before midnight counts across it, a logon up to half a day
/// ahead of `nowMinute` counts as none used). Raises 5 (illegal function call) at location 0
/// when the line has fewer than the eight blanks of its layout.
void ApplyGtUserLine(DoorSession& s, std::string_view line, int nowMinute);

}  // namespace zorvane
