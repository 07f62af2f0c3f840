#include "door/events.h"

#include "door/session_checks.h"
#include "main/error_trap.h"
#include "platform/keyboard.h"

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
    if (door.recallPending && door.recallArmed) {
        door.recallPending = false;
        SysopRecall(door);
    }
}

void WaitForInput(Door& door, int timeoutMs) {
    door.io.console.Present();
    const int fds[] = {door.io.port.InputDescriptor(), door.io.keyboard.InputDescriptor()};
    door.io.clock.WaitReadable(fds, timeoutMs);
}

}  // namespace zorvane
