#include "door/events.h"

#include <algorithm>

#include "door/caller_keys.h"
#include "door/session_checks.h"
#include "main/error_trap.h"
#include "platform/keyboard.h"
#include "platform/signals.h"

namespace zorvane {
namespace {

/// The longest a pause sleeps before it asks the line again.
constexpr int64_t kPauseSliceMs = 250;

}  // namespace

void PumpLocalKeys(Door& door) {
    for (int key = door.io.keyboard.ReadKey(); key >= 0; key = door.io.keyboard.ReadKey()) {
        if (key == 0) {
            const int scanCode = door.io.keyboard.ReadKey();
            if (scanCode == scan::F8 && door.recallArmed) {
                door.recallPending = true;
                continue;
            }
            door.localKeys.push_back(0);
            if (scanCode >= 0) door.localKeys.push_back(static_cast<uint8_t>(scanCode));
            continue;
        }
        door.localKeys.push_back(static_cast<uint8_t>(key));
    }
}

int TakeLocalKey(Door& door) {
    PumpLocalKeys(door);
    if (door.localKeys.empty()) return -1;
    const int key = door.localKeys.front();
    door.localKeys.pop_front();
    return key;
}

void ServeEvents(Door& door) {
    PumpLocalKeys(door);
    if (door.io.port.IsOpen()) door.io.port.CharsWaiting();  // notices a hang-up
    if (door.io.port.TakeCarrierLoss()) OnCarrierLost(door);
    // The BBS asks a door without an open line to end the same way (SIGHUP, SIGTERM).
    if (!door.io.port.IsOpen() && HangupSignalled() && !door.hangupServed) {
        door.hangupServed = true;
        OnCarrierLost(door);
    }
    if (door.recallPending && door.recallArmed) {
        door.recallPending = false;
        SysopRecall(door);
    }
}

void WaitForInput(Door& door, int timeoutMs) {
    door.io.console.Present();
    // A half-arrived key is settled by its pause, not by more input.
    if (door.io.keyboard.Pending()) {
        timeoutMs = std::min<int>(timeoutMs, static_cast<int>(KeyDecoder::kEscapePauseMs));
    }
    timeoutMs = CallerWaitLimitMs(door, timeoutMs);
    const int fds[] = {door.io.port.InputDescriptor(), door.io.keyboard.InputDescriptor()};
    door.io.clock.WaitReadable(fds, timeoutMs);
}

bool TimedPause(Door& door, int ms, bool localKeyEnds) {
    Clock& clock = door.io.clock;
    CommPort& port = door.io.port;
    const int64_t until = clock.MonotonicMs() + ms;
    for (int64_t now = clock.MonotonicMs(); now < until; now = clock.MonotonicMs()) {
        // Asking takes what arrived into the receive buffer, so the line's descriptor is quiet
        // again until the caller sends more.
        if (port.HangupNoticed()) return false;
        if (localKeyEnds && TakeLocalKey(door) >= 0) return true;
        door.io.console.Present();
        const int fds[] = {port.InputDescriptor(),
                           localKeyEnds ? door.io.keyboard.InputDescriptor() : -1};
        // In slices, like the input loop's: a carrier drop shows in no descriptor.
        clock.WaitReadable(fds, static_cast<int>(std::min<int64_t>(until - now, kPauseSliceMs)));
    }
    return false;
}

bool WaitOrLocalKey(Door& door, int ms) {
    return TimedPause(door, ms, true);
}

}  // namespace zorvane
