#pragma once
// The two events the door serves between steps: the caller's line losing carrier, and the
// SysOp's recall key F8. Local keys are read here into one queue, so a key that is not F8 is
// kept for the input routine instead of being lost.
#include "platform/os/call_watch.h"
#include "session/door.h"

namespace zorvane {

/// Reads the keys waiting on the local keyboard into the door's key queue; an F8 while the
/// recall key is armed becomes a pending recall instead of a key.
void PumpLocalKeys(Door& door);

/// The next local key byte from the queue (0 then a scan code for an extended key), or -1.
int TakeLocalKey(Door& door);

/// Serves a pending carrier loss (OnCarrierLost) or a pending recall (SysopRecall); both end
/// the program. Returns when nothing is pending.
void ServeEvents(Door& door);

/// Draws the console and sleeps until the caller's line or the local keyboard has input, or
/// `timeoutMs` has passed. The door's one way to wait for input.
void WaitForInput(Door& door, int timeoutMs);

/// The door's one timed pause: sleeps for `ms` milliseconds on the clock that never jumps, and
/// ends at once when the caller's line reports a hang-up or a hang-up signal is pending (the
/// carrier loss is served at the next step, between steps as ever). The local keyboard and the
/// seat are served meanwhile; what the caller and the SysOp type stays queued for the input
/// that follows. With `localKeyEnds` a local key ends the pause too, and is taken; returns
/// whether one did.
bool TimedPause(Door& door, int ms, bool localKeyEnds);

/// What a wait outside the input routine (the SysOp's shell) watches of this call: the caller's
/// line and the hang-up signals. The loss it sees is served by the next ServeEvents.
CallWatch WatchTheCall(Door& door);

/// Sleeps for `ms` milliseconds on the clock that never jumps, ending early when the SysOp
/// presses a local key (the key is taken) or on a hang-up. Returns whether a key ended it.
bool WaitOrLocalKey(Door& door, int ms);

}  // namespace zorvane
