#pragma once
// The legend of the SysOp's keys, shown in place of the status rows on request.
#include "session/door.h"

namespace zorvane {

/// HOME: shows the legend of the SysOp's keys on rows 24 and 25 (the PCBoard form with Alt-N
/// and Alt-X for PCBOARD.SYS and USERS.SYS sessions), with the printer, page-bell and alarm
/// settings as Y or N; pressed again, puts the status rows back. helpLineShown alternates with
/// each call; while the local display is off only the flag changes.
void ToggleSysopHelp(Door& door);

}  // namespace zorvane
