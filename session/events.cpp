#include "session/events.h"

#include <algorithm>

#include "platform/console/keyboard.h"
#include "platform/os/signals.h"
#include "session/caller_keys.h"
#include "session/program_end.h"

namespace zorvane {
namespace {

/// `timeoutMs`, or less when the line's carrier must be asked sooner: a loss that shows in no
/// descriptor (DCD on a serial device, a line put aside by the idle refresh) wakes no wait.
int WithinCarrierPoll(const CommPort& port, int64_t timeoutMs) {
    const int pollMs = port.CarrierPollMs();
    if (pollMs > 0) timeoutMs = std::min<int64_t>(timeoutMs, pollMs);
    return static_cast<int>(timeoutMs);
}

/// The two events end the program through the handlers the floors above installed; a door
/// without them still ends.
[[noreturn]] void ServeCarrierLoss(Door& door) {
    if (door.handlers.carrierLost != nullptr) door.handlers.carrierLost(door);
    EndProgram(door);
}

[[noreturn]] void ServeRecall(Door& door) {
    if (door.handlers.recall != nullptr) door.handlers.recall(door);
    EndProgram(door);
}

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
    if (door.io.port.TakeCarrierLoss()) ServeCarrierLoss(door);
    // The BBS asks a door without an open line to end the same way (SIGHUP, SIGTERM).
    if (!door.io.port.IsOpen() && HangupSignalled() && !door.hangupServed) {
        door.hangupServed = true;
        ServeCarrierLoss(door);
    }
    if (door.recallPending && door.recallArmed) {
        door.recallPending = false;
        ServeRecall(door);
    }
}

void WaitForInput(Door& door, int timeoutMs) {
    door.io.console.Present();
    // A half-arrived key is settled by its pause, not by more input.
    if (door.io.keyboard.Pending()) {
        timeoutMs = std::min<int>(timeoutMs, static_cast<int>(KeyDecoder::kEscapePauseMs));
    }
    timeoutMs = WithinCarrierPoll(door.io.port, CallerWaitLimitMs(door, timeoutMs));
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
        // One sleep to the end: a hang-up on the line, a signal or (when asked) a local key
        // wakes it, and a carrier that shows in no descriptor is asked in its own slices. A
        // local key that ends the pause may be half in: its pause settles it (a lone ESC).
        int64_t sleepMs = until - now;
        if (localKeyEnds && door.io.keyboard.Pending()) {
            sleepMs = std::min<int64_t>(sleepMs, KeyDecoder::kEscapePauseMs);
        }
        clock.WaitReadable(fds, WithinCarrierPoll(port, sleepMs));
    }
    return false;
}

bool WaitOrLocalKey(Door& door, int ms) {
    return TimedPause(door, ms, true);
}

}  // namespace zorvane
