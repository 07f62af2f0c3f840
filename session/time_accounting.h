#pragma once
// The caller's minutes, recomputed from the clock rather than counted down.
#include "session/door.h"

namespace zorvane {

/// Brings currentMinute, minutesInDoor, minutesUsed and minutesLeft up to date. The minutes in
/// the door are the wall-clock minute boundaries passed since the door started, measured on the
/// clock that never jumps, so a daylight-saving change or a clock correction neither ends a
/// session nor takes time from the caller; currentMinute is the start minute plus those (1440
/// and more once midnight has passed). minutesUsed runs from the caller's logon minute, wrapped
/// across midnight; minutesLeft is the minutes at entry less the SysOp's adjustment, the
/// minutes in the door and the games' net charges, never below 0.
void AccountTime(Door& door);

/// The wall-clock minute boundaries passed since the door started, on the clock that never
/// jumps.
long long MinutesInDoorNow(Door& door);

/// The door's minutes passed since the running chat began (23:58 to 00:03 is 5); 0 when no
/// chat runs. AccountTime gives them back.
long long ChatMinutesSoFar(Door& door);

}  // namespace zorvane
