#include "door/events.h"

#include <algorithm>

#include "door/caller_keys.h"
#include "door/session_checks.h"
#include "main/error_trap.h"
#include "platform/keyboard.h"
#include "platform/signals.h"

namespace zorvane {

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

bool WaitOrLocalKey(Door& door, int ms) {
    const int64_t until = door.io.clock.MonotonicMs() + ms;
    for (int64_t now = door.io.clock.MonotonicMs(); now < until;
         now = door.io.clock.MonotonicMs()) {
        if (TakeLocalKey(door) >= 0) return true;
        door.io.console.Present();
        const int fds[] = {door.io.keyboard.InputDescriptor()};
        door.io.clock.WaitReadable(fds, static_cast<int>(until - now));
    }
    return false;
}

}  // namespace zorvane
