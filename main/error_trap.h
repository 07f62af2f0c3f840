#pragma once
// The main module's two handlers: the SysOp's recall key and the trap of run-time failures in
// the main and game modules.
#include "door/door.h"

namespace zorvane {

/// F8 on the local keyboard: tells the caller the SysOp wants them back at the BBS and ends
/// the session with the goodbye texts. Never returns.
[[noreturn]] void SysopRecall(Door& door);

/// A run-time failure of the main or game module: reported and the program ends without
/// writing the drop file back. Never returns. The caller's error screen arrives with the
/// game screens.
[[noreturn]] void ErrorTrap(Door& door, i16 errorNumber, i16 location);

}  // namespace zorvane
