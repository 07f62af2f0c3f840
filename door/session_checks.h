#pragma once
// Carrier, inactivity and time-limit checks of the session.
#include "door/door.h"

namespace zorvane {

/// Run on every poll of an input wait: ends the session when the caller has been idle too long
/// or is out of time; returns otherwise. (The limits are enforced with the session control.)
void CheckInactivity(Door& door);

/// Handler of the carrier-loss event: the caller is gone, so the session ends without goodbye
/// texts and the drop file is written back. Never returns.
[[noreturn]] void OnCarrierLost(Door& door);

}  // namespace zorvane
