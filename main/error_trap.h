#pragma once
// The main module's two handlers: the SysOp's recall key and the trap of run-time failures in
// the main and game modules.
#include <string_view>

#include "session/door.h"

namespace zorvane {

/// F8 on the local keyboard: tells the caller the SysOp wants them back at the BBS and ends
/// the session with the goodbye texts. Never returns.
[[noreturn]] void SysopRecall(Door& door);

/// A run-time failure of the main or game module: the caller's error screen ("Error n:message
/// in Line #location") and the ENTER prompt, then the fatal error report, which ends the
/// program without writing the drop file back (`detail` goes to the SysOp's report). An exit
/// reached during the prompt (a hang-up, the time limit) logs the failure on its way out.
/// Never returns.
[[noreturn]] void ErrorTrap(Door& door, i16 errorNumber, i16 location,
                            std::string_view detail = {});

/// The caller's message for a run-time error number; "Unprintable error" for a number the
/// table does not hold.
std::string_view ErrorText(i16 errorNumber);

}  // namespace zorvane
