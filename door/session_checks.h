#pragma once
// Carrier, inactivity and time-limit checks of the session.
#include "session/door.h"

namespace zorvane {

/// Run on every poll of an input wait: ends the session when the caller has been idle too long
/// or is out of time; returns otherwise. (The limits are enforced with the session control.)
void CheckInactivity(Door& door);

/// The earliest moment, on the clock that never jumps, at which CheckInactivity could act: the
/// keyboard time-out, the start of a port refresh window (now while inside one, as every check
/// there refreshes), or now when the caller's time has run out. Between such moments the check
/// changes nothing, so a wait may sleep until then.
int64_t NextCheckDueMs(Door& door);

/// Handler of the carrier-loss event: the caller is gone, so the session ends without goodbye
/// texts and the drop file is written back. Never returns.
[[noreturn]] void OnCarrierLost(Door& door);

}  // namespace zorvane
