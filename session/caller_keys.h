#pragma once
// The caller's keys as every prompt takes them: the bytes from the line through the door's
// CallerKeyFilter, so a cursor or function key the caller's terminal sends as an escape
// sequence is no key at all. The terminal probes read the line themselves, as their answers
// are escape sequences.
#include "session/door.h"

namespace zorvane {

/// The caller's next key byte, or -1 when none is ready (nothing received, or only part of a
/// sequence). Takes bytes from the line only as far as it needs for one key. A RIP answer the
/// filter finds before the RIP window's end (Door::ripAnswerDueMs) makes the session RIP.
int TakeCallerKey(Door& door);

/// Takes every received byte into the key filter, the keys staying queued there (the RIP
/// answer it finds noted as TakeCallerKey does).
void FeedCallerBytes(Door& door);

/// True when a caller's key or received bytes are waiting to be taken.
bool CallerInputWaiting(Door& door);

/// How long a wait may last at most so that a caller's unfinished sequence is settled in
/// time: `timeoutMs`, or less while such a sequence is pending.
int CallerWaitLimitMs(Door& door, int timeoutMs);

}  // namespace zorvane
