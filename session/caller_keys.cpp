/*
 * Feeds the line's bytes through the door's key filter, either up to one finished key or until the
 * line is drained. After each byte, a RIP answer the filter has recognised is noted in the
 * session.
 */
#include "session/caller_keys.h"

#include <algorithm>
#include <optional>

namespace zorvane {
namespace {

void NoteLateRipAnswer(Door& door) {
    const std::optional<int64_t> at = door.callerKeys.TakeRipAnswer();
    // An answer exactly at the deadline still counts; without a deadline it is taken and dropped.
    if (at && door.ripAnswerDueMs && *at <= *door.ripAnswerDueMs)
        door.session.screen.ripActive = true;
}

}  // namespace

int TakeCallerKey(Door& door) {
    CommPort& port = door.io.port;
    CallerKeyFilter& filter = door.callerKeys;
    const int64_t now = door.io.clock.MonotonicMs();
    for (;;) {
        // Asked before the port, so the line is read only when no key is ready.
        const int key = filter.Next(now);
        if (key >= 0) return key;
        if (port.CharsWaiting() == 0) return -1;
        filter.Feed(static_cast<uint8_t>(port.ReadChar()), now);
        NoteLateRipAnswer(door);
    }
}

void FeedCallerBytes(Door& door) {
    CommPort& port = door.io.port;
    const int64_t now = door.io.clock.MonotonicMs();
    while (port.CharsWaiting() != 0) {
        door.callerKeys.Feed(static_cast<uint8_t>(port.ReadChar()), now);
        NoteLateRipAnswer(door);
    }
}

bool CallerInputWaiting(Door& door) {
    return door.callerKeys.HasKey() || door.io.port.CharsWaiting() != 0;
}

int CallerWaitLimitMs(Door& door, int timeoutMs) {
    const CallerKeyFilter& filter = door.callerKeys;
    if (!filter.Pending()) return timeoutMs;
    const int64_t left = filter.PendingUntilMs() - door.io.clock.MonotonicMs();
    // A deadline already past gives 0, not a negative wait.
    return static_cast<int>(std::clamp<int64_t>(left, 0, timeoutMs));
}

}  // namespace zorvane
