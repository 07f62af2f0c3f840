#pragma once
// Carrier, inactivity and time-limit checks of the session.
#include "door/door.h"

namespace zorvane {

/// Handler of the carrier-loss event: the caller is gone, so the session ends without goodbye
/// texts and the drop file is written back. Never returns.
[[noreturn]] void OnCarrierLost(Door& door);

}  // namespace zorvane
